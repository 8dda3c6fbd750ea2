/*
 * Checks how the game hands links, texts and screenshots to the outside: the tweet link, the feed
 * dialog, the share sheet, the desktop opener and clipboard, and the console's `platform` command.
 * The fixture puts a ShareManager in a small world whose platform records calls instead of
 * carrying them out, so a test triggers a share and then takes the recorded calls. Taking calls or
 * logs empties the record, so each check sees just what happened since the last one. The opener
 * and clipboard tests go further and start real child processes, using small shell scripts written
 * to a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim_platform_commands.h"
#include "app/sim_runner.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/platform/headless/platform_services.h"
#include "engine/platform/sdl/desktop_services.h"
#include "services/native_share_manager.h"
#include "services/share_manager.h"
#include "services_fixture.h"

namespace hop::testing {
namespace {

using MarquilGames::NativeShareManager;
using MarquilGames::ShareManager;
namespace share_log = MarquilGames::share_log;

// Members are built in declaration order, and the constructor leans on it: the world needs the
// folder's path, and the platform reference comes from installing `headless` into the finished
// world. Declaring `headless` before `w` also means it is destroyed after the world that uses it.
class Sharing : public ::testing::Test {
protected:
    Sharing() : folder("share"), w(folder.Path()), platform(engine::InstallHeadless(w.world, headless)) {
        share = w.world.CreateObject("ShareManager")->AddComponent<ShareManager>();
        w.Step();
        // Throws away whatever start-up logged, so a test can compare the complete log with its
        // own lines.
        w.Logs();
    }
    /// The only link opened since the previous call.
    std::string OpenedLink() {
        engine::PlatformCalls calls = platform.TakeCalls();
        // A non-fatal check, since a function that returns a value can't use ASSERT; the next line
        // therefore has to guard front() against an empty list.
        EXPECT_EQ(calls.opened.size(), 1u);
        return calls.opened.empty() ? std::string() : calls.opened.front();
    }

    TempFolder folder;
    engine::HeadlessPlatform headless;
    ServicesWorld w;
    engine::HeadlessPlatformServices& platform;
    ShareManager* share = nullptr;
};

// --- the tweet link --------------------------------------------------------------------------

struct EscapeCase {
    const char* text;
    const char* escaped;
};

// Escaping works byte by byte, so the two UTF-8 bytes of é become %c3%a9. As a blank turns into
// "+", a real plus must become %2b: "1+1=2" gives "1%2b1%3d2". The row that comes back unchanged
// holds the punctuation that is left as it is.
TEST(SharingEscape, FormEncodesWithLowercaseHexAndPlusForABlank) {
    const EscapeCase cases[] = {
        {"my score 12", "my+score+12"},
        {"fish & chips", "fish+%26+chips"},
        {"what?", "what%3f"},
        {"#1", "%231"},
        {"1+1=2", "1%2b1%3d2"},
        {"\"quoted\" 'single'", "%22quoted%22+%27single%27"},
        {"caf\xc3\xa9 \xe2\x99\xaa", "caf%c3%a9+%e2%99%aa"},
        {"100%", "100%25"},
        {"a/b\\c:d;e@f", "a%2fb%5cc%3ad%3be%40f"},
        {"<>!$,{}|^[]`", "%3c%3e%21%24%2c%7b%7d%7c%5e%5b%5d%60"},
        {"tab\tnew\nline\x7f", "tab%09new%0aline%7f"},
        {"(keep)*-._~AZaz09", "(keep)*-._~AZaz09"},
        {"", ""},
    };
    for (const EscapeCase& c : cases) EXPECT_EQ(ShareManager::EscapeURL(c.text), c.escaped) << c.text;
}

// The first link comes from the component's default fields; the trailing blank of the default text
// survives as the last "+". The second shows that the language is escaped as well as the text.
TEST_F(Sharing, TweetLinkCarriesTheEscapedTextAndTheLanguageUnderLang) {
    share->TwitterShare();
    EXPECT_EQ(OpenedLink(), "https://twitter.com/intent/tweet?text=Hey+Guys%21+Check+out+my+score%3a+&lang=en");
    share->textToDisplay = "Tom & Jerry #1?";
    share->tweetLanguage = "pt BR";
    share->TwitterShare();
    EXPECT_EQ(OpenedLink(), "https://twitter.com/intent/tweet?text=Tom+%26+Jerry+%231%3f&lang=pt+BR");
}

// --- the feed dialog -------------------------------------------------------------------------

/// The keys of a link's query, in order.
std::vector<std::string> QueryKeys(const std::string& link) {
    std::vector<std::string> keys;
    std::size_t at = link.find('?');
    // `at` stands on the '?' or '&' before a key. For "x?a=1&b=2" it starts at 1, finds '=' at 3,
    // takes "a", and moves to the '&' at 5. An unescaped '&' inside a value would therefore show
    // up as an extra key.
    while (at != std::string::npos) {
        const std::size_t eq = link.find('=', at + 1);
        // If no '=' follows, `eq` is npos: substr then takes the rest of the link, and the search
        // for the next '&' ends the loop.
        keys.push_back(link.substr(at + 1, eq - at - 1));
        at = link.find('&', eq);
    }
    return keys;
}

struct FeedCase {
    const char* pictureUrl;
    std::vector<std::string> keys;
};

// An empty picture address drops the whole `picture` key rather than sending it without a value,
// and the remaining keys hold their order.
TEST_F(Sharing, FeedDialogKeysRunInOrderAndPictureOnlyWhenSet) {
    const FeedCase cases[] = {
        {"https://hop.test/p.png", {"app_id", "link", "picture", "caption", "description"}},
        {"", {"app_id", "link", "caption", "description"}},
    };
    for (const FeedCase& c : cases) {
        share->pictureUrl = c.pictureUrl;
        share->FacebookShare();
        const std::string link = OpenedLink();
        EXPECT_TRUE(link.starts_with("https://www.facebook.com/dialog/feed?")) << link;
        EXPECT_EQ(QueryKeys(link), c.keys) << link;
    }
}

// Left raw, the '&' in "me & you" would end the caption and begin a new key. The link is built
// directly here, so nothing is opened. It also shows that the dialog reads `appUrl` as it stands
// now, unlike AppUrl(), which is tested further down.
TEST_F(Sharing, FeedDialogValuesCannotAddKeysOfTheirOwn) {
    share->fbAppID = "123";
    share->appUrl = "https://store.test/app?id=x";
    share->pictureUrl = "";
    share->caption = "me & you";
    share->description = "a=b";
    EXPECT_EQ(share->FeedDialogLink(),
              "https://www.facebook.com/dialog/feed?app_id=123&link=https%3a%2f%2fstore.test%2fapp%3fid%3dx"
              "&caption=me+%26+you&description=a%3db");
}

// --- the share sheet -------------------------------------------------------------------------

TEST_F(Sharing, ShareSheetGetsTheScreenshotTheSubjectAndTextThenAppUrl) {
    share->CreateScreenshot();
    w.Step();  // the capture is written once the frame is drawn
    // Fatal on purpose: without the file on disk the share would go out with no attachment and the
    // checks below would fail for a misleading reason.
    ASSERT_TRUE(std::filesystem::exists(share->ScreenshotPath()));
    share->NativeShare();
    engine::PlatformCalls calls = platform.TakeCalls();
    ASSERT_EQ(calls.shared.size(), 1u);
    const engine::ShareRequest& r = calls.shared[0];
    EXPECT_EQ(r.subject, "Share Via");
    // The text and the app address are joined by a single blank.
    EXPECT_EQ(r.text, "Can you beat my score!!! https://play.google.com/store/apps/details?id=com.hopstudio.hop");
    EXPECT_EQ(r.files, std::vector<std::string>{(folder.Path() / "screenshot.png").string()});
    // Types run parallel to files, one entry for each; the screenshot is attached with an empty
    // type.
    EXPECT_EQ(r.mimes, std::vector<std::string>{""});
    EXPECT_TRUE(w.LogsWith(share_log::kFileMissing).empty());
}

// A missing picture costs only the attachment. No capture was made, so the path is empty and the
// log line ends right after the colon.
TEST_F(Sharing, WithoutAScreenshotTheRequestGoesOutWithSubjectAndTextAndALogLine) {
    share->NativeShare();
    EXPECT_EQ(w.Logs(), (std::vector<engine::LogEntry>{
                            {share_log::kFileMissing, "File does not exist at path or permission denied: "}}));
    engine::PlatformCalls calls = platform.TakeCalls();
    ASSERT_EQ(calls.shared.size(), 1u);
    EXPECT_TRUE(calls.shared[0].files.empty());
    EXPECT_EQ(calls.shared[0].subject, "Share Via");
}

TEST_F(Sharing, RequestKeepsFieldsGivenNothingAndRefusesToShareNothing) {
    NativeShareManager request(w.world);
    // nullopt means "leave the field alone", not "clear it", so the subject stays "s" and the text
    // stays at its empty default.
    request.SetSubject("s").SetSubject(std::nullopt).SetText(std::nullopt);
    EXPECT_EQ(request.subject, "s");
    EXPECT_EQ(request.text, "");

    const std::string missing = (folder.Path() / "gone.png").string();
    NativeShareManager empty(w.world);
    // Both paths are refused, the first because nothing is there, the second because it names a
    // folder and not a file. Each refusal logs its own line and the chain goes on, so Share()
    // finds no subject, text or file, logs that too, and sends no request.
    empty.AddFile(missing, "image/png").AddFile(folder.Path().string()).Share();
    EXPECT_EQ(
        w.Logs(),
        (std::vector<engine::LogEntry>{
            {share_log::kFileMissing, "File does not exist at path or permission denied: " + missing},
            {share_log::kFileMissing, "File does not exist at path or permission denied: " + folder.Path().string()},
            {share_log::kNothingToShare, "Share Error: attempting to share nothing!"}}));
    EXPECT_TRUE(platform.TakeCalls().shared.empty());
}

// AppUrl() answers from a copy taken while the fixture was set up, so a later write to the public
// field doesn't reach it.
TEST_F(Sharing, AppUrlIsTheValueAtCreation) {
    const std::string atCreation = share->appUrl;
    share->appUrl = "https://elsewhere.test";
    EXPECT_EQ(share->AppUrl(), atCreation);
}

// --- the desktop opener ----------------------------------------------------------------------

TEST(SharingUrlOpener, OnlyPlainWebAndMailLinksReachTheOpener) {
    // The refused rows cover different grounds: a word that a program could read as an option,
    // other schemes, a bare path, and an accepted scheme followed by a line break. The last row is
    // the empty link.
    const std::pair<const char*, bool> cases[] = {
        {"https://play.google.com/store/apps/details?id=x", true},
        {"http://a.test/?q=1&r=2", true},
        {"mailto:team@hop.test", true},
        {"--help", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/true", false},
        {"https://a.test/\nrm -rf ~", false},
        {"", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(engine::SystemUrlOpener::Openable(url), ok) << url;
}

TEST(SharingUrlOpener, StartsTheProgramWithTheLinkAsOneArgumentAndNoShell) {
    TempFolder folder("opener");
    const std::filesystem::path out = folder.Path() / "args";
    // A stand-in opener that writes each argument it got on a line of its own.
    const std::filesystem::path script = folder.Path() / "opener.sh";
    {
        // The inner scope closes the stream, so the script is completely written before it is run.
        std::ofstream s(script);
        s << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << out.string() << "'; done\n";
    }
    // A newly written file has no execute permission, and the script is started as a program.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::vector<std::string> logs;
    {
        engine::SystemUrlOpener opener([&](std::string_view l) { logs.emplace_back(l); }, script.string());
        // A shell would split this link at ';' and '&' and expand the $( ) and backtick parts.
        // Passed directly as one argument, it must arrive character for character.
        opener.OpenURL("https://a.test/?x=1;touch$(id)&y='2' `z`");
        // The script runs in a child process; reading its output before the child has ended could
        // find the file missing or half written.
        opener.WaitForChildren();
    }
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "https://a.test/?x=1;touch$(id)&y='2' `z`\n");
    EXPECT_TRUE(logs.empty());
}

TEST(SharingClipboard, ShareTextReachesTheCopierOnItsStdinAndTheLogSaysSo) {
    TempFolder folder("clipboard");
    const std::filesystem::path out = folder.Path() / "copied";
    const std::filesystem::path script = folder.Path() / "copier.sh";
    {
        std::ofstream s(script);
        s << "#!/bin/sh\ncat > '" << out.string() << "'\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::vector<engine::LogEntry> logs;
    auto keep = [&](engine::LogCode code, std::string_view l) { logs.push_back({code, std::string(l)}); };
    engine::ClipboardShare clipboard(keep, script.string());
    // Title and text are joined by one line break, with none added at the end. The file is read
    // straight afterwards, so ShareText must not return before the copier is done.
    clipboard.ShareText("Title; $(id)", "https://store.test/?a=1&b=2");
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "Title; $(id)\nhttps://store.test/?a=1&b=2");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].code, engine::platform_log::kShareCopied);
    EXPECT_TRUE(logs[0].text.starts_with("Share: copied to the clipboard: ")) << logs[0];

    // A program path that doesn't exist stands for a desktop with no clipboard tool.
    engine::ClipboardShare none(keep, (folder.Path() / "missing").string());
    none.Share({"", "hi", {"/tmp/shot.png"}, {""}});
    // Without a clipboard the words are in the log for the player to copy: they are the point.
    EXPECT_EQ(logs.back().code, engine::platform_log::kShareNoClipboard);
    EXPECT_EQ(logs.back().text, "Share: no clipboard; copy this: hi (files: /tmp/shot.png)");
}

// --- the `platform` command ------------------------------------------------------------------

TEST(SharingPlatformCommand, AnswersTheCallsSinceTheLastAskAndLogsAnalyticsToTheDataFolder) {
    TempFolder folder("platform");
    app::SimRunner runner{app::SimOptions{folder.Path(), 1, false}};
    app::InstallPlatformCommands(runner);
    engine::PlatformServices* services = engine::FindPlatformServices(runner.GetWorld());
    ASSERT_NE(services, nullptr);
    // One call through each service, with quotes in the link to exercise the JSON escaping. The
    // text share ends up in the same `shared` list as the native one, with an empty subject and
    // the title and text joined by a line break.
    services->Urls().OpenURL("https://a.test/?q=\"x\"");
    services->NativeShare().Share({"Share Via", "hi", {"/data/screenshot.png"}, {""}});
    services->TextShare().ShareText("Title", "https://store.test");
    services->Intents().StartActivity({"android.intent.action.SEND", "text/plain", "https://store.test"});
    services->GetAnalytics().CustomEvent("song_3");

    std::ostringstream out;
    ASSERT_TRUE(runner.Execute("platform", out));
    EXPECT_EQ(out.str(),
              "{\"opened\":[\"https://a.test/?q=\\\"x\\\"\"],"
              "\"shared\":[{\"subject\":\"Share Via\",\"text\":\"hi\",\"files\":[\"/data/screenshot.png\"]},"
              "{\"subject\":\"\",\"text\":\"Title\\nhttps://store.test\",\"files\":[]}],"
              "\"intents\":[{\"action\":\"android.intent.action.SEND\",\"type\":\"text/plain\","
              "\"text\":\"https://store.test\"}],"
              "\"analytics\":[\"song_3\"]}\n");

    // Asking empties the record, so a second ask gives the same four keys with empty lists.
    std::ostringstream again;
    runner.Execute("platform", again);
    EXPECT_EQ(again.str(), "{\"opened\":[],\"shared\":[],\"intents\":[],\"analytics\":[]}\n");

    std::ifstream analytics(folder.Path() / engine::kAnalyticsFile);
    std::string line;
    ASSERT_TRUE(std::getline(analytics, line));
    // Only the start of the line is compared, as the tick count differs between runs. The failed
    // second read proves that asking for the calls doesn't write the event again.
    EXPECT_TRUE(line.starts_with("{\"event\":\"song_3\",\"utcTicks\":")) << line;
    EXPECT_FALSE(std::getline(analytics, line));

    std::ostringstream refused;
    // The command takes no arguments; an extra word gets an error object as its reply.
    runner.Execute("platform now", refused);
    EXPECT_NE(refused.str().find("\"error\""), std::string::npos) << refused.str();
}

TEST(SharingPlatformCommand, ShareButtonsReachThePlatformThroughTheRunner) {
    TempFolder folder("platform_share");
    app::SimRunner runner{app::SimOptions{folder.Path(), 1, false}};
    app::InstallPlatformCommands(runner);
    // Uses the manager that already exists, if there is one, and adds one to the runner's world
    // otherwise.
    ShareManager* share = ShareManager::Instance;
    if (!share) share = runner.GetWorld().CreateObject("Sharer")->AddComponent<ShareManager>();
    share->TwitterShare();
    std::ostringstream out;
    runner.Execute("platform", out);
    EXPECT_NE(out.str().find("\"opened\":[\"https://twitter.com/intent/tweet?text="), std::string::npos) << out.str();
}

}  // namespace
}  // namespace hop::testing
