/*
 * Requests the death screenshot and turns the authored texts into a native share request or a web
 * link. CreateScreenshot records the full path that NativeShare later attaches, so it has to run
 * first for a picture to go along. The tweet and feed-dialog links are built afresh from the
 * current fields on each call, with every value passed through EscapeURL, and then opened. A copy
 * of the store address taken in Awake is kept apart from the editable field.
 */
#include "services/share_manager.h"

#include "engine/core/persistent_instance.h"
#include "engine/core/world.h"
#include "engine/platform/services.h"
#include "services/native_share_manager.h"

namespace MarquilGames {

void ShareManager::Awake() {
    // Taken before the duplicate check: a copy that removes itself still answers AppUrl.
    appUrlAtCreation_ = appUrl;
    engine::ClaimPersistentInstance(Instance, *this);
}

void ShareManager::OnDestroy() { engine::ReleaseInstance(Instance, *this); }

void ShareManager::CreateScreenshot() {
    if (screenshotName.empty()) {
        // Without a name the capture would aim at the data folder itself.
        Log(share_log::kScreenshotUnnamed, "ShareManager: screenshotName is empty; no screenshot taken");
        return;
    }
    engine::World& world = GetWorld();
    // The path is noted when the capture is requested, not when the picture is written, so a
    // filled path does not prove that the file exists yet; AddFile checks that when sharing.
    screenshotPath_ = (world.DataFolder() / screenshotName).string();
    world.RequestScreenCapture(screenshotName);
}

// --- sharing -----------------------------------------------------------------------------

std::string ShareManager::EscapeURL(std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // Worst case: every byte grows to three characters, so the string need not reallocate in the
    // loop.
    out.reserve(value.size() * 3);
    for (char ch : value) {
        // Bytes above 127 may be negative as plain char, and the shift below would then index
        // outside kHex.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '(' ||
                           c == ')' || c == '*' || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // High half first: "&" is 0x26 and becomes "%26", while the two UTF-8 bytes of "é", c3
            // and a9, become "%c3%a9". A literal "+" becomes "%2b", which keeps it distinct from a
            // blank.
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    return out;
}

std::string ShareManager::TweetLink() const {
    // The address itself is not escaped, since its "://" must survive. The default text gives
    // "?text=Hey+Guys%21+Check+out+my+score%3a+&lang=en".
    return titterAddress + "?text=" + EscapeURL(textToDisplay) + "&lang=" + EscapeURL(tweetLanguage);
}

std::string ShareManager::FeedDialogLink() const {
    // Escaped like the tweet values: a blank or an "&" in a text would otherwise end the link
    // or start a key of its own.
    std::string link = facebookFeedAddress + "?app_id=" + EscapeURL(fbAppID) + "&link=" + EscapeURL(appUrl);
    if (!pictureUrl.empty()) link += "&picture=" + EscapeURL(pictureUrl);
    link += "&caption=" + EscapeURL(caption) + "&description=" + EscapeURL(description);
    return link;
}

void ShareManager::NativeShare() {
    NativeShareManager request(GetWorld());
    // With no screenshot yet the path is empty: AddFile logs a warning and the subject and text
    // are still shared.
    request.AddFile(ScreenshotPath());
    request.SetSubject(shareSubject);
    // Uses the current appUrl, not the copy that AppUrl() returns. The joined string is a
    // temporary, which works because SetText copies it before returning.
    request.SetText(shareText + " " + appUrl);
    request.Share();
}

void ShareManager::TwitterShare() { engine::OpenURL(GetWorld(), TweetLink()); }

void ShareManager::FacebookShare() { engine::OpenURL(GetWorld(), FeedDialogLink()); }

// --- tools -------------------------------------------------------------------------------

void ShareManager::Inspect(engine::FieldWriter& w) const {
    w.Field("screenshotName", screenshotName);
    w.Field("ScreenshotPath", screenshotPath_);
    w.Field("shareText", shareText);
    w.Field("shareSubject", shareSubject);
    w.Field("appUrl", appUrl);
    w.Field("titterAddress", titterAddress);
    w.Field("textToDisplay", textToDisplay);
    w.Field("tweetLanguage", tweetLanguage);
    w.Field("facebookFeedAddress", facebookFeedAddress);
    w.Field("fbAppID", fbAppID);
    w.Field("caption", caption);
    w.Field("pictureUrl", pictureUrl);
    w.Field("description", description);
    // Differs from "appUrl" above only in its capital: this is the value taken in Awake, so the
    // two part once the field is edited.
    w.Field("AppUrl", appUrlAtCreation_);
}

bool ShareManager::Call(std::string_view method, const engine::CallArgs& args) {
    static constexpr engine::NamedOperation<ShareManager> kOps[] = {
        {"CreateScreenshot", &ShareManager::CreateScreenshot},
        {"NativeShare", &ShareManager::NativeShare},
        {"TwitterShare", &ShareManager::TwitterShare},
        {"FacebookShare", &ShareManager::FacebookShare},
    };
    return engine::CallByName(*this, kOps, method, args);
}

}  // namespace MarquilGames
