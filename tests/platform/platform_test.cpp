// The contract between the engine and a platform: the game runs on the template a new
// platform starts from, a displayed frame calls the platform in its order, and ad SDKs a
// platform brings serve the game instead of the house network.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_initialize.h"
#include "content/scenes.h"
#include "engine/core/frame_driver.h"
#include "engine/core/world.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/platform/house/house_ads.h"
#include "engine/platform/platform.h"
#include "engine/platform/template/template_platform.h"
#include "engine/ui/toast.h"

namespace {

// Drives whole frames through engine::RunFrame on small platforms and checks what the platform is
// asked, what the world keeps and what is logged. Each test makes the platform first, builds the
// world from its services, and calls InstallPlatform before any content or frame; the world is
// declared after the platform and so is destroyed before it. RecordingPlatform notes its calls in
// one list, which lets a test compare a frame's exact order, and its clock moves only when a test
// moves it. Logged looks for a fragment in any line, so messages can gain detail without breaking
// a check.
bool Logged(const std::vector<std::string>& lines, std::string_view part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST(PlatformContract, TheGameRunsOnTheTemplateANewPlatformStartsFrom) {
    MarquilGames::adInitialize::initializeOnce = true;  // a new app start, in this process too
    engine::TemplatePlatform platform;
    engine::World world(engine::WorldServicesOf(platform));
    engine::InstallPlatform(world, platform);
    hop::content::Install(world);
    ASSERT_TRUE(world.LoadSceneNow(0));
    engine::FrameDriver driver(world);
    // The start-up scene's wait, then the menu, one step a displayed frame.
    for (int frame = 0; frame < 8 * 60; ++frame) ASSERT_TRUE(engine::RunFrame(world, platform, driver));
    ASSERT_NE(world.ActiveScene(), nullptr);
    EXPECT_EQ(world.ActiveScene()->name, "MainMenu");
    // 480 frames gave 480 steps: the template's clock must move exactly one step for each
    // displayed frame.
    EXPECT_EQ(world.Time().frameCount, 8 * 60);
    // Only notes the request; the RunFrame below is what serves it, and so what brings the
    // platform's message into the log.
    world.RequestScreenCapture("shot.png");
    engine::RunFrame(world, platform, driver);
    const std::vector<std::string> log = world.Log().Take();
    EXPECT_TRUE(Logged(log, "Template platform: no sound yet")) << "the stub says what it lacks";
    EXPECT_TRUE(Logged(log, "Template platform: no screen capture yet")) << "a capture it cannot make is said, not faked";
}

/// A platform that notes every call, on the headless one's services.
class RecordingPlatform final : public engine::HeadlessPlatform {
public:
    std::vector<std::string> calls;
    // What PumpEvents answers; false makes RunFrame stop at once and return false.
    bool keepGoing = true;
    // Seconds, set by the tests, so the number of steps in a frame never depends on the machine's
    // speed.
    double clock = 0;
    // Has to be filled in before the world is built on the platform, as the networks are handed
    // out through MakeAdNetworks.
    engine::AdNetworks sdks;

    engine::AdNetworks MakeAdNetworks() override { return sdks; }
    double Now() override {
        calls.push_back("now");
        return clock;
    }
    bool PumpEvents(engine::World&) override {
        calls.push_back("events");
        return keepGoing;
    }
    void Draw(engine::World&) override { calls.push_back("draw"); }
    void Present() override { calls.push_back("present"); }
    std::optional<engine::Texture> CaptureScreen(engine::World&) override {
        calls.push_back("capture");
        // A real picture, if a tiny one, so the world has something to keep under the requested
        // name.
        return engine::Texture(2, 2);
    }
};

TEST(PlatformContract, ADisplayedFrameTakesEventsStepsDrawsOnceAndPresents) {
    RecordingPlatform platform;
    engine::World world(engine::WorldServicesOf(platform));
    engine::InstallPlatform(world, platform);
    engine::FrameDriver driver(world);
    int steps = 0;
    // Runs ahead of each step and numbers it. The count carries on across frames, so a repeated or
    // skipped step shows as a wrong number.
    driver.beforeStep = [&](engine::World&) { platform.calls.push_back("step " + std::to_string(++steps)); };

    struct Frame {
        const char* what;
        // The clock's absolute reading at this frame, not the time since the last one.
        double now;
        std::vector<std::string> calls;
    };
    // The rows share one driver, so their order matters. From 1.0, a reading 3/60 later is worth
    // three steps; the next is only 0.2/60 after that, less than a step, so the frame just draws.
    const Frame frames[] = {
        {"the first frame steps once", 1.0, {"events", "now", "step 1", "draw", "present"}},
        {"a slow frame steps three times and draws once", 1.0 + 3.0 / 60,
         {"events", "now", "step 2", "step 3", "step 4", "draw", "present"}},
        {"a fast frame draws without a step", 1.0 + 3.2 / 60, {"events", "now", "draw", "present"}},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        // The list grows across frames; clearing it leaves just this frame's calls to compare.
        platform.calls.clear();
        platform.clock = f.now;
        EXPECT_TRUE(engine::RunFrame(world, platform, driver));
        EXPECT_EQ(platform.calls, f.calls);
    }
    // A capture asked for goes to the platform once the frame is drawn.
    platform.calls.clear();
    // The 0.2 of a step left from the last row plus this whole one makes 1.2, so exactly one step
    // runs: step 5.
    platform.clock += 1.0 / 60;
    world.RequestScreenCapture("death.png");
    engine::RunFrame(world, platform, driver);
    // The capture falls between draw and present, when the frame is complete but not yet handed to
    // the display.
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"events", "now", "step 5", "draw", "capture", "present"}));
    EXPECT_NE(world.CapturedPicture("death.png"), nullptr) << "the world keeps what was captured";
    // A platform that must stop: no step, nothing drawn.
    platform.calls.clear();
    platform.keepGoing = false;
    EXPECT_FALSE(engine::RunFrame(world, platform, driver));
    // Not even the clock is read once the events say stop.
    EXPECT_EQ(platform.calls, std::vector<std::string>{"events"});
}

TEST(PlatformContract, AProgressFileSetAsideIsToldOnScreenAndInTheLogOnce) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "hop_platform_notice";
    // The folder's name is fixed, and a failed ASSERT leaves the test before its own clean-up, so
    // an earlier run's files may still be here.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Must be in place before the platform is made on this folder. Lacking its header, it is moved
    // aside to settings.txt.corrupt instead of being read as progress.
    std::ofstream(folder / "settings.txt") << "coins 5 but no header\n";
    engine::HeadlessPlatform platform(folder, true);
    engine::World world(engine::WorldServicesOf(platform));
    engine::InstallPlatform(world, platform);
    engine::FrameDriver driver(world);
    ASSERT_TRUE(engine::RunFrame(world, platform, driver));
    const std::string kept = (folder / "settings.txt.corrupt").string();
    EXPECT_NE(engine::Toast::Of(world).Message().find(kept), std::string::npos) << engine::Toast::Of(world).Message();
    // Counts the notices by code, not by wording. TakeEntries empties the log, so each call sees
    // only what was added since the one before.
    const auto said = [&] {
        int n = 0;
        for (const engine::LogEntry& e : world.Log().TakeEntries()) n += e.code == engine::platform_log::kProgressNotice;
        return n;
    };
    EXPECT_EQ(said(), 1);
    // Moves the clock by one step's length, so the second frame is a full one and has its chance
    // to repeat the notice.
    platform.Advance(1.0 / 60);
    ASSERT_TRUE(engine::RunFrame(world, platform, driver));
    EXPECT_EQ(said(), 0) << "once";
    std::filesystem::remove_all(folder);
}

TEST(PlatformContract, AdSdksThePlatformBringsServeTheGameInsteadOfTheHouseNetwork) {
    MarquilGames::adInitialize::initializeOnce = true;
    RecordingPlatform platform;
    // Any network behind the two interfaces will do: ours records what it is asked.
    auto sdk = std::make_shared<engine::HouseAdNetwork>();
    // One object fills both places, so the requests to either network land in a single list. This
    // comes before the world is built, while the choice of networks is still open.
    platform.sdks = {sdk, sdk};
    engine::World world(engine::WorldServicesOf(platform));
    engine::InstallPlatform(world, platform);
    hop::content::Install(world);
    ASSERT_TRUE(world.LoadSceneNow(1));
    // One step gives the scene's objects the chance to start and ask for their banner.
    world.Step(1.0f / 60);
    EXPECT_EQ(world.FindObjectOfType<engine::HouseAds>(true), nullptr) << "no house network beside the platform's";
    const std::vector<std::string>& asked = sdk->Calls();
    // Create and show are looked up separately: both must have been asked for, but their order is
    // not checked.
    EXPECT_NE(std::find(asked.begin(), asked.end(), "admob banner create ca-app-pub-0000000000000000/1000000001"),
              asked.end());
    EXPECT_NE(std::find(asked.begin(), asked.end(), "admob banner show ca-app-pub-0000000000000000/1000000001"),
              asked.end());
}

}  // namespace
