// The house ads as a player meets them, through taps at screen positions and the back
// key: a card takes every tap while it is up, closes on its close button (or anywhere, for
// an interstitial that may be closed) and on the back key once it can be closed; a rewarded
// card closed early grants nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ads/ad_initialize.h"
#include "engine/ui/rect.h"
#include "tests/scenarios/sim_fixture.h"

namespace hop::testing {
namespace {

using nlohmann::json;

class AdCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        MarquilGames::adInitialize::initializeOnce = true;  // a new app start, in this process too
        dir = TestDataFolder("hop_ad_card");
        std::filesystem::remove_all(dir);
        sim = std::make_unique<Sim>(app::SimOptions{dir, 5, false});
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    /// Where a player would put a finger to touch the object: the middle of its rect.
    engine::Vec2 CentreOf(const std::string& path) {
        const json rect = sim->Ask("inspect " + path)["components"]["RectTransform"]["screenRect"];
        return {rect["x"].get<float>() + rect["width"].get<float>() / 2,
                rect["y"].get<float>() + rect["height"].get<float>() / 2};
    }
    /// A finger's tap: down for a few frames, then up.
    void TapAt(engine::Vec2 p) {
        sim->Do("pointer down " + std::to_string(p.x) + " " + std::to_string(p.y));
        sim->Ask("step 3");
        sim->Do("pointer up");
        sim->Ask("step");
    }
    void TapOn(const std::string& path) { TapAt(CentreOf(path)); }
    void Back() {
        sim->Do("key back");
        sim->Ask("step");
    }
    json Card() { return sim->Ask("ad state"); }
    bool CardUp() { return Card()["onScreen"].get<bool>(); }
    bool Active(const std::string& path) { return sim->Ask("inspect " + path)["activeInHierarchy"]; }
    std::string State() { return sim->Ask("state")["gameState"]; }

    /// The run over, the revive screen up, the ads loaded meanwhile.
    void DieInARun() {
        sim->Do("load Game");
        sim->Ask("step 90");
        TapOn("Canvas/PlayBtn");
        sim->Ask("step 30");
        sim->DragOffTrack();
        for (int i = 0; i < 90 && State() != "Revive"; ++i) sim->Ask("step");
        sim->Ask("step 31");
        ASSERT_TRUE(Active("Canvas/Revive"));
    }

    static constexpr const char* kClose = "AdsManager/AdCard/Shade/Panel/Close";
    std::filesystem::path dir;
    std::unique_ptr<Sim> sim;
};

TEST_F(AdCardTest, TheQuitPanelsInterstitialTakesEveryTapAndClosesOnceItMayBeClosed) {
    sim->Do("load 1");
    sim->Ask("step 90");
    Back();  // the quit panel, and the interstitial over it
    ASSERT_TRUE(CardUp());
    EXPECT_EQ(Card()["kind"], "interstitial");
    EXPECT_FALSE(Active(kClose)) << "no close button during the countdown";
    const engine::Vec2 yes = CentreOf("Canvas/QuitPanel/Card/YesBtn");

    // Taps during the countdown do nothing, and none reaches the quit panel under the card.
    TapAt(yes);
    TapAt({270, 480});
    EXPECT_TRUE(CardUp());
    EXPECT_FALSE(sim->Ask("state")["quitRequested"].get<bool>()) << "the tap went through the card";
    EXPECT_NE(sim->Ask("click Canvas/QuitPanel/Card/YesBtn").dump().find("covered by AdsManager/AdCard"),
              std::string::npos);

    sim->Ask("step 120");
    ASSERT_TRUE(Card()["closable"].get<bool>());
    EXPECT_TRUE(Active(kClose));
    // "Tap to close": anywhere on it, here where the Yes button is underneath.
    TapAt(yes);
    EXPECT_FALSE(CardUp());
    EXPECT_FALSE(sim->Ask("state")["quitRequested"].get<bool>()) << "the closing tap went through";
    EXPECT_TRUE(Active("Canvas/QuitPanel"));

    // The panel is the player's again.
    TapOn("Canvas/QuitPanel/Card/NoBtn");
    EXPECT_FALSE(Active("Canvas/QuitPanel"));
}

TEST_F(AdCardTest, TheBackKeyClosesAnInterstitialOnlyOnceItShowsItsCloseButton) {
    sim->Do("load 1");
    sim->Ask("step 90");
    Back();
    ASSERT_TRUE(CardUp());
    Back();  // during the countdown: the card keeps it, the menu never sees it
    EXPECT_TRUE(CardUp());
    EXPECT_TRUE(Active("Canvas/QuitPanel")) << "the back key reached the menu under the card";
    sim->Ask("step 120");
    Back();
    EXPECT_FALSE(CardUp());
    EXPECT_TRUE(Active("Canvas/QuitPanel")) << "the closing back key reached the menu too";
    Back();  // now the menu's own: the quit panel closes
    EXPECT_FALSE(Active("Canvas/QuitPanel"));
}

TEST_F(AdCardTest, ARewardedVideoClosedEarlyGrantsNothingAndOneWatchedToItsEndContinues) {
    DieInARun();
    TapOn("Canvas/Revive/WatchVideoBtn");
    ASSERT_TRUE(CardUp());
    EXPECT_EQ(Card()["kind"], "rewarded");
    ASSERT_TRUE(Active(kClose)) << "a video may be closed at any time";

    TapAt({270, 700});  // on the video, away from the close button: nothing happens
    EXPECT_TRUE(CardUp());
    TapOn(kClose);
    EXPECT_FALSE(CardUp());
    sim->Ask("step 60");
    EXPECT_EQ(State(), "Revive") << "closed early, the video grants no continue";
    EXPECT_TRUE(Active("Canvas/Revive"));

    sim->Ask("step 90");  // the video has loaded again
    TapOn("Canvas/Revive/WatchVideoBtn");
    ASSERT_TRUE(CardUp());
    for (int i = 0; i < 400 && CardUp(); ++i) sim->Ask("step");
    EXPECT_FALSE(CardUp()) << "the video closes itself at its end";
    for (int i = 0; i < 60 && State() != "Playing"; ++i) sim->Ask("step");
    EXPECT_EQ(State(), "Playing");
}

TEST_F(AdCardTest, ReplayUnderTheDeclinesInterstitialWaitsUntilTheCardHasGone) {
    DieInARun();
    TapOn("Canvas/Revive/NoThanksBtn");
    ASSERT_TRUE(CardUp());
    sim->Ask("step 40");  // the game-over screen comes up under the card
    ASSERT_TRUE(Active("Canvas/GameOver/RestartBtn"));
    const engine::Vec2 replay = CentreOf("Canvas/GameOver/RestartBtn");
    TapAt(replay);
    sim->Ask("step 40");
    EXPECT_EQ(State(), "GameOver") << "Replay started a run under the card";

    sim->Ask("step 120");
    TapOn(kClose);
    EXPECT_FALSE(CardUp());
    TapAt(replay);
    sim->Ask("step 40");
    EXPECT_EQ(State(), "Prepare") << "the scene reloads for a new run";
}

TEST_F(AdCardTest, TheBannerShowsAtTheTopInTheBannersOwnRoom) {
    sim->Do("load 1");
    sim->Ask("step 90");
    ASSERT_TRUE(Card()["bannerVisible"].get<bool>());
    ASSERT_TRUE(Active("AdsManager/AdBanner/Strip"));
    const json strip = sim->Ask("inspect AdsManager/AdBanner/Strip")["components"]["RectTransform"]["screenRect"];
    // 320 x 50 of a phone's 360 units across, at the top of a 540 x 960 screen.
    EXPECT_FLOAT_EQ(strip["y"].get<float>(), 0);
    EXPECT_FLOAT_EQ(strip["height"].get<float>(), 75);
    EXPECT_FLOAT_EQ(strip["width"].get<float>(), 480);
}

}  // namespace
}  // namespace hop::testing
