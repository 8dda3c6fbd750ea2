#pragma once
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace MarquilGames {

/// What the ShareManager writes to the debug log.
namespace share_log {
inline constexpr engine::LogCode kScreenshotUnnamed{"share.screenshot.unnamed", engine::Severity::Warning};
}  // namespace share_log

/// Takes the screenshot of a death and remembers where it lies, for the game-over screen and
/// the share sheet; builds the share requests and the tweet, feed-dialog and rating links
/// from its texts. Lives across scene loads; a later copy removes itself.
class ShareManager final : public engine::Component {
    HOP_COMPONENT(ShareManager)
public:
    static inline ShareManager* Instance = nullptr;

    /// File name of the screenshot inside the app's data folder.
    std::string screenshotName = "screenshot.png";

    // What the share buttons send; scenes may author others.
    std::string shareText = "Can you beat my score!!!";
    std::string shareSubject = "Share Via";
    /// Our store page: shared, linked from the feed dialog and opened to rate the game.
    std::string appUrl = "https://play.google.com/store/apps/details?id=com.hopstudio.hop";
    std::string titterAddress = "https://twitter.com/intent/tweet";
    std::string textToDisplay = "Hey Guys! Check out my score: ";
    std::string tweetLanguage = "en";
    std::string facebookFeedAddress = "https://www.facebook.com/dialog/feed";
    /// Our Facebook app's id goes here once registered; all zeros until then.
    std::string fbAppID = "0000000000000000";
    std::string caption = "Check out My New Score: ";
    /// Left out of the feed dialog when empty.
    std::string pictureUrl = "https://hopstudio.games/share/hop-icon.png";
    std::string description =
        "Enjoy Fun, free games! Challenge yourself or share with friends. Fun and easy to use games.";

    /// Full path of the last screenshot; empty until the first one.
    const std::string& ScreenshotPath() const { return screenshotPath_; }
    /// appUrl as it was when this manager was created: what the rate button opens.
    const std::string& AppUrl() const { return appUrlAtCreation_; }

    /// Captures this frame, once drawn, into screenshotName, replacing the previous picture.
    void CreateScreenshot();

    /// Sends the screenshot, shareSubject and "shareText appUrl" to the share sheet.
    void NativeShare();
    /// Opens the tweet link.
    void TwitterShare();
    /// Opens the feed dialog link.
    void FacebookShare();

    std::string TweetLink() const;
    std::string FeedDialogLink() const;

    /// Form encoding of a link value: a blank becomes "+"; letters, digits and ( ) * - . _ ~
    /// stay; every other byte becomes "%" and two lowercase hex digits.
    static std::string EscapeURL(std::string_view value);

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::string screenshotPath_;
    std::string appUrlAtCreation_;
};

}  // namespace MarquilGames
