// The screens over a run, driven as a player would: taps on buttons through `click`.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "tests/scenarios/sim_fixture.h"

namespace hop::testing {
namespace {

using nlohmann::json;

// Checks the screens laid over a run: the start button, the offer to revive after a death, and the
// ways on from there by video, skip or refusal. The fixture loads the game scene and steps one
// frame, so each test begins in Prepare and has to tap PlayBtn itself. Tests that need a death
// play some frames first and then call Fall, which returns once the state is Revive, before the
// revive screen shows. Delays are counted in frames, 60 to a second, and the frame inside Tap
// counts too.
class SimScreens : public ::testing::Test {
protected:
    void SetUp() override {
        dir = TestDataFolder("hop_screens_scenario");
        std::filesystem::remove_all(dir);
        sim = std::make_unique<Sim>(app::SimOptions{dir, 3, false});
        sim->Do("load Game");
        sim->Ask("step");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // An answer without this field cannot be turned into a bool and throws, so an unknown path
    // fails the test and is not taken for a hidden object.
    bool Active(const std::string& path) { return sim->Ask("inspect " + path)["activeInHierarchy"]; }
    std::string State() { return sim->Ask("state")["gameState"]; }
    void Tap(const std::string& path) {
        sim->Do("click " + path);
        sim->Ask("step");
    }
    /// Drags the ball off the track and waits for the hand-over to Revive.
    void Fall() {
        sim->DragOffTrack();
        // The state is still Playing in the frame of the miss, so the loop waits for the change;
        // 90 frames are 1.5 s.
        for (int i = 0; i < 90 && State() != "Revive"; ++i) sim->Ask("step");
        // A fatal check inside a helper ends only the helper; the test that called it runs on with
        // the failure noted.
        ASSERT_EQ(State(), "Revive");
    }

    std::filesystem::path dir;
    std::unique_ptr<Sim> sim;
};

TEST_F(SimScreens, FirstEntryHidesTheRunScreensUntilThePlayerStarts) {
    for (const char* hidden : {"Canvas/Gameplay", "Canvas/Revive", "Canvas/RewardedCoins", "Canvas/GameOver/RestartBtn",
                               "Canvas/GameOver/Screenshot", "Canvas/GameOver/DailyRewardBtn",
                               "Canvas/GameOver/WatchAdForCoinsBtn", "Canvas/GameOver/ShareBtn"}) {
        EXPECT_FALSE(Active(hidden)) << hidden;
    }
    EXPECT_TRUE(Active("Canvas/PlayBtn"));
    EXPECT_TRUE(Active("Canvas/Hand"));
    EXPECT_EQ(State(), "Prepare");

    Tap("Canvas/PlayBtn");
    EXPECT_EQ(State(), "Playing");
    EXPECT_FALSE(Active("Canvas/PlayBtn"));
    EXPECT_FALSE(Active("Canvas/Hand"));
    EXPECT_TRUE(Active("Canvas/Gameplay"));
    // The tap on the button did not steer the ball.
    EXPECT_FLOAT_EQ(sim->Ask("inspect Player")["position"][0].get<float>(), 1.5f);
    // The first hop takes about 41 frames and a second would end after 80, so the 2 comes from a
    // single landing. A landing on the centre scores one more than the last, starting from 1.
    sim->Ask("step 45");
    EXPECT_EQ(sim->Ask("inspect Canvas/Gameplay/Score")["components"]["Text"]["text"], "2");
}

TEST_F(SimScreens, ADeathOffersTheReviveScreenHalfASecondLaterAndSkipEndsTheRun) {
    Tap("Canvas/PlayBtn");
    sim->Ask("step 50");
    Fall();
    EXPECT_FALSE(Active("Canvas/Revive"));
    // The state changes first and the screen follows after 30 frames: 29 are too few, and 2 more
    // pass the mark.
    sim->Ask("step 29");
    EXPECT_FALSE(Active("Canvas/Revive")) << "never at once";
    sim->Ask("step 2");
    EXPECT_TRUE(Active("Canvas/Revive"));

    Tap("Canvas/Revive/SkipBtn");
    EXPECT_EQ(State(), "GameOver");
    EXPECT_FALSE(Active("Canvas/Revive"));
    EXPECT_FALSE(Active("Canvas/GameOver"));
    // The state is GameOver at once, but its screen waits another half second.
    sim->Ask("step 30");
    EXPECT_TRUE(Active("Canvas/GameOver"));
    EXPECT_TRUE(Active("Canvas/GameOver/Screenshot"));
    EXPECT_TRUE(Active("Canvas/GameOver/RestartBtn"));
    EXPECT_FALSE(Active("Canvas/Gameplay"));
    json shot = sim->Ask("inspect Canvas/GameOver/Screenshot")["components"]["RawImage"];
    EXPECT_NE(shot.dump().find("540"), std::string::npos) << shot.dump();  // the death's frame, 540 x 960

    // Replay: the scene reloads after the button's delay and waits in Prepare.
    Tap("Canvas/GameOver/RestartBtn");
    sim->Ask("step 31");
    EXPECT_EQ(State(), "Prepare");
    EXPECT_TRUE(Active("Canvas/PlayBtn"));
}

TEST_F(SimScreens, TheDailyRewardReadsGrapThenCountsDownAndCreditsCoinByCoin) {
    Tap("Canvas/PlayBtn");
    sim->Ask("step 50");
    Fall();
    sim->Ask("step 31");
    Tap("Canvas/Revive/SkipBtn");
    sim->Ask("step 31");
    const std::string label = "inspect Canvas/GameOver/DailyRewardBtn/RewardText";
    EXPECT_EQ(sim->Ask(label)["components"]["Text"]["text"], "Grap");
    const int before = sim->Ask("state")["coins"];
    Tap("Canvas/GameOver/DailyRewardBtn");
    sim->Ask("step");
    // The reward can be taken again after six hours, so the label starts just under 6:00:00.
    // Accepting 58 as well as 59 leaves room for a second to pass.
    const std::string countdown = sim->Ask(label)["components"]["Text"]["text"];
    EXPECT_TRUE(std::regex_match(countdown, std::regex("5:59:(59|58)"))) << countdown;
    EXPECT_FALSE(sim->Ask("inspect Canvas/GameOver/DailyRewardBtn")["components"]["Button"]["interactable"]);
    EXPECT_FALSE(Active("Canvas/RewardedCoins"));
    sim->Ask("step 30");
    EXPECT_TRUE(Active("Canvas/RewardedCoins"));
    // Coins arrive one by one, never all at once.
    int last = before;
    bool sawSingleSteps = false;
    // Ten seconds of single frames, because a longer step could hide several coins arriving
    // together. The gain per frame must be 0 or 1, and at least 50 in total.
    for (int i = 0; i < 600; ++i) {
        sim->Ask("step");
        int now = sim->Ask("state")["coins"];
        EXPECT_LE(now - last, 1);
        if (now - last == 1) sawSingleSteps = true;
        last = now;
    }
    EXPECT_TRUE(sawSingleSteps);
    EXPECT_GE(last - before, 50);
}

TEST_F(SimScreens, WatchingTheVideoContinuesTheRunFromWhereTheBallFell) {
    Tap("Canvas/PlayBtn");
    sim->Ask("step 90");  // the ads have loaded meanwhile
    Fall();
    sim->Ask("step 31");
    Tap("Canvas/Revive/WatchVideoBtn");
    // Tapping the button is not enough: the run stays in Revive until the video has ended.
    EXPECT_EQ(State(), "Revive");
    sim->Do("ad finish");
    sim->Ask("step");
    // A continue takes 0.6 s, or 36 frames, before the state is Playing again; 60 leaves some
    // room.
    for (int i = 0; i < 60 && State() != "Playing"; ++i) sim->Ask("step");
    EXPECT_EQ(State(), "Playing");
    EXPECT_EQ(sim->Ask("state")["isRevived"], true);
    EXPECT_FALSE(Active("Canvas/Revive"));
    EXPECT_TRUE(Active("Canvas/Gameplay"));
}

TEST_F(SimScreens, WithoutAnAdMobVideoTheChartboostOneGrantsTheContinue) {
    // Makes the AdMob rewarded video fail to load, so the tap below has to fall back to the other
    // network.
    sim->Do("ad admob rewarded failed");
    sim->Do("load Game");  // the managers survive; the failing switch holds for every load from now on
    sim->Ask("step");
    Tap("Canvas/PlayBtn");
    sim->Ask("step 90");
    Fall();
    sim->Ask("step 31");
    // Clears the log, so the line found next was written by the tap.
    sim->Ask("log");
    Tap("Canvas/Revive/WatchVideoBtn");
    const json log = sim->Ask("log");
    const std::optional<std::size_t> notReady = LogIndexOf(log, "ads.rewarded.notReady");
    ASSERT_TRUE(notReady) << log.dump();
    EXPECT_EQ(log["log"][*notReady], "Reward based video ad is not ready yet.");
    sim->Do("ad finish");
    for (int i = 0; i < 60 && State() != "Playing"; ++i) sim->Ask("step");
    EXPECT_EQ(State(), "Playing");
}

TEST_F(SimScreens, DecliningShowsTheInterstitialThenTheGameOverScreen) {
    Tap("Canvas/PlayBtn");
    sim->Ask("step 90");
    Fall();
    sim->Ask("step 31");
    Tap("Canvas/Revive/NoThanksBtn");
    EXPECT_EQ(State(), "GameOver");
    EXPECT_NE(sim->Ask("ad state").dump().find("nterstitial"), std::string::npos) << "an interstitial is on screen";
    EXPECT_FALSE(Active("Canvas/Revive"));
    // With the tap's frame this makes 29, one short of half a second. The interstitial is never
    // ended here, so the screen must come up without waiting for it.
    sim->Ask("step 28");
    EXPECT_FALSE(Active("Canvas/GameOver")) << "half a second after the decline, not before";
    sim->Ask("step 2");
    EXPECT_TRUE(Active("Canvas/GameOver"));
    EXPECT_TRUE(Active("Canvas/GameOver/Screenshot"));
}

}  // namespace
}  // namespace hop::testing
