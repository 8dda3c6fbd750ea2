/*
 * Sends the ad commands to the scenario runner as lines of text and checks the answers, the log
 * and the coins. The fixture installs the commands and adds the ads; "step 70" then gives a load
 * time to finish. An `ad` or `call` line that works answers nothing, and a refused one answers
 * with an error.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "ads/ad_initialize.h"
#include "ads/ads_manager.h"
#include "app/sim_ad_commands.h"
#include "app/sim_runner.h"
#include "content/ads_setup.h"
#include "engine/storage/stored_settings.h"

namespace hop::testing {
namespace {

/// The scenario runner with the ad commands and the ads of the app's first scene.
class AdsSimTest : public ::testing::Test {
protected:
    AdsSimTest() : runner(app::SimOptions{}) {
        // The flag is static and start-up clears it, so it is set again before the ads are added;
        // otherwise a later test's ads would not start.
        MarquilGames::adInitialize::initializeOnce = true;
        app::InstallAdCommands(runner);
        content::AddAdsManager(runner.GetWorld());
    }
    /// The answer to one line; empty when the command answers nothing.
    std::string Send(const std::string& line) {
        std::ostringstream out;
        runner.Execute(line, out);
        return out.str();
    }
    int Coins() { return runner.GetWorld().Settings().GetInt("MARQUIL_COINS", 0); }
    bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
    /// Whether `log` answers, since the previous `log`, an entry of that code reading exactly `line`.
    bool Logged(const std::string& code, const std::string& line) {
        const nlohmann::json log = nlohmann::json::parse(Send("log"));
        // The two arrays run in parallel, with entry i's code in one and its text in the other.
        // Each call uses up the log, so lines from the same stretch cannot be checked by two
        // calls.
        for (std::size_t i = 0; i < log["log"].size(); ++i) {
            if (log["codes"][i] == code && log["log"][i] == line) return true;
        }
        return false;
    }

    app::SimRunner runner;
};

TEST_F(AdsSimTest, FailedThenLoadedSwitchesTheNetworkAndFinishGrants) {
    // Sent before the first step, so the start-up loads of both networks fail.
    EXPECT_EQ(Send("ad admob rewarded failed"), "");
    EXPECT_EQ(Send("ad chartboost rewarded failed"), "");
    Send("step 70");
    Send("log");
    EXPECT_EQ(Send("call AdsManager AdsManager ShowRewardedVideoForCoins"), "");
    EXPECT_TRUE(Has(Send("ad state"), "\"onScreen\":false"));
    EXPECT_TRUE(Logged("ads.rewarded.notReady", "Reward based video ad is not ready yet."));
    Send("step 70");
    EXPECT_TRUE(
        Logged("ads.rewarded.loadFailed", "HandleRewardBasedVideoFailedToLoad event received with message: No fill."));

    EXPECT_EQ(Send("ad admob rewarded loaded"), "");
    Send("call AdsManager AdsManager ShowRewardedVideoForCoins");  // still none: asks again
    Send("step 70");
    EXPECT_TRUE(Logged("ads.rewarded.loaded", "HandleRewardBasedVideoLoaded event received."));
    Send("call AdsManager AdsManager ShowRewardedVideoForCoins");
    std::string state = Send("ad state");
    EXPECT_TRUE(Has(state, "\"network\":\"admob\"")) << state;
    EXPECT_TRUE(Has(state, "\"kind\":\"rewarded\"")) << state;
    Send("step 60");
    EXPECT_EQ(Coins(), 0);
    // Grants at once: the coins are checked without another step.
    EXPECT_EQ(Send("ad finish"), "");
    EXPECT_EQ(Coins(), 50);
    EXPECT_TRUE(Has(Send("ad state"), "\"onScreen\":false"));
    EXPECT_FALSE(runner.Failed());
}

TEST_F(AdsSimTest, CloseEndsTheVideoWithoutItsRewardAndWaitsOutTheInterstitial) {
    Send("step 70");
    Send("call AdsManager AdsManager ShowRewardedVideoForCoins");
    Send("step 120");
    EXPECT_EQ(Send("ad close"), "");
    // Runs well past the video's full length, so a reward still on its way would show.
    Send("step 600");
    EXPECT_EQ(Coins(), 0);

    Send("call AdsManager AdsManager ShowInterstitial");
    Send("step 60");
    EXPECT_TRUE(Has(Send("ad close"), "error")) << "not closable before 2 s";
    EXPECT_TRUE(Has(Send("ad state"), "\"kind\":\"interstitial\""));
    Send("step 70");
    EXPECT_EQ(Send("ad close"), "");
    EXPECT_TRUE(Has(Send("ad state"), "\"onScreen\":false"));
}

TEST_F(AdsSimTest, BadLinesAreRefusedWithAnError) {
    // Too few words, unknown names, a pair that cannot be switched, a word too many, and commands
    // that need a card while none is up.
    const char* lines[] = {
        "ad",
        "ad admob",
        "ad admob rewarded",
        "ad facebook rewarded loaded",
        "ad admob video loaded",
        "ad admob rewarded maybe",
        "ad chartboost banner failed",
        "ad admob rewarded loaded now",
        "ad finish",  // nothing on screen
        "ad close",
        "ad dance",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(Has(Send(line), "\"error\"")) << Send(line);
    }
}

}  // namespace
}  // namespace hop::testing
