/*
 * Checks that a rewarded video asked for as a revive continues a dead run, and that the same
 * reward changes nothing while the run is still being played. SetUp loads the game scene first,
 * then adds the ads and lets them load, so a test starts with AdMob's video ready.
 */
#include <gtest/gtest.h>

#include "content/scenes.h"
#include "engine/audio/audio_system.h"
#include "run/game_manager.h"
#include "tests/ads/ads_fixture.h"

namespace hop::testing {
namespace {

/// The real game scene with the ads beside it, a run dead and waiting in Revive.
class AdsContinueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so a value left by an earlier test would carry over into this one.
        GameManager::isRestart = false;
        a.world.Audio().SetRecording(true);
        content::Install(a.world);
        ASSERT_TRUE(a.world.LoadSceneNow(content::kGameScene));
        a.AddAds();
        a.Settle();
        ASSERT_NE(GameManager::Instance, nullptr);
    }
    GameManager& Gm() { return *GameManager::Instance; }

    AdsWorld a{false};
};

TEST_F(AdsContinueTest, RewardedVideoForReviveContinuesTheRun) {
    Gm().PlayGame();
    a.Step();
    Gm().Revive();
    a.Step();
    ASSERT_EQ(Gm().GameState(), GameState::Revive);

    a.Ads().ShowRewardedVideoForRevive();
    ASSERT_EQ(a.CardOnScreen(), "admob rewarded");
    a.StepSeconds(4.9);
    EXPECT_FALSE(Gm().IsRevived());
    // 4.9 s and 0.2 s together pass the five-second mark, where the reward comes.
    a.StepSeconds(0.2);
    EXPECT_TRUE(Gm().IsRevived()) << "SetContinueGame ran";
    a.StepSeconds(0.7);
    EXPECT_EQ(Gm().GameState(), GameState::Playing);
}

TEST_F(AdsContinueTest, ContinueRewardOutsideReviveLeavesTheRunAlone) {
    Gm().PlayGame();
    a.Step();
    a.Ads().ShowRewardedVideoForRevive();
    a.StepSeconds(5.2);
    EXPECT_FALSE(Gm().IsRevived());
    EXPECT_EQ(Gm().GameState(), GameState::Playing);
    EXPECT_EQ(CountCode(a.Logs(), MarquilGames::ads_log::kContinueRewardWrongState), 1);
}

}  // namespace
}  // namespace hop::testing
