/*
 * Drives the ads manager against the simulated house network and checks which card goes on screen,
 * what a finished video grants and when ads are loaded again. A typical test builds an AdsWorld,
 * waits out the one-second loads with Settle, then asks for an ad or raises a network event by
 * hand and steps the world at 1/60 s. Results are read from the stored settings, the network's
 * recorded calls and the log. Reading the log empties it, so a bare Logs call marks the point from
 * which entries are counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/ads/ads_fixture.h"

namespace hop::testing {
namespace {

using engine::AdKind;
using engine::AdNetwork;
using MarquilGames::AdsManager;
namespace ads_log = MarquilGames::ads_log;

/// Stands in for the song library's menu, which unlocks the song it asked the video for.
struct SongRoute {
    SongRoute() { AdsManager::SongUnlockRewarded.Add<&SongRoute::Unlock>(this); }
    // The event is static and outlives this object, so its handler has to come off before the
    // object dies. A test may already have removed it, so a second Remove must do no harm.
    ~SongRoute() { AdsManager::SongUnlockRewarded.Remove<&SongRoute::Unlock>(this); }
    // A copy would never have been subscribed, yet its destructor would still try to remove a
    // handler.
    SongRoute(const SongRoute&) = delete;
    SongRoute& operator=(const SongRoute&) = delete;
    void Unlock() { ++unlocks; }
    int unlocks = 0;
};

TEST(AdsManager, StartUpCreatesTheAdMobAdsOnceAndCachesChartboost) {
    AdsWorld a;
    a.Settle();
    EXPECT_EQ(a.CallsStartingWith("admob banner create ca-app-pub-"), 1);
    EXPECT_EQ(a.CallsStartingWith("admob interstitial create ca-app-pub-"), 1);
    EXPECT_EQ(a.CallsStartingWith("admob rewarded load ca-app-pub-"), 1);
    EXPECT_EQ(a.CallsStartingWith("chartboost interstitial cache Default"), 1);
    EXPECT_EQ(a.CallsStartingWith("chartboost rewarded cache Default"), 1);
    EXPECT_EQ(CountLine(a.Logs(), ads_log::kRewardedLoaded, "HandleRewardBasedVideoLoaded event received."), 1);

    // The app's next scene holds the same objects: the copy goes, nothing is made again, and
    // the time scale is back to normal.
    AdsManager* first = &a.Ads();
    // Moved away from 1 so that the check below can tell a reset from a value that was never
    // touched.
    a.world.Time().timeScale = 0.5f;
    a.AddAds();
    a.Step();
    EXPECT_EQ(&a.Ads(), first);
    EXPECT_EQ(a.world.FindAllByName("AdsManager").size(), 1u);
    EXPECT_FLOAT_EQ(a.world.Time().timeScale, 1.0f);
    // Recorded calls are not emptied by reading, unlike the log, so these totals still include
    // start-up: 1 means that the second scene added none.
    EXPECT_EQ(a.CallsStartingWith("admob banner create"), 1);
    EXPECT_EQ(a.CallsStartingWith("admob interstitial create"), 1);
    EXPECT_EQ(a.CallsStartingWith("admob rewarded load"), 1);

    // The banner finished loading during Settle, so it is visible as soon as it is shown, without
    // another step.
    a.Ads().showBanner();
    EXPECT_TRUE(a.Net().BannerVisible());
}

TEST(AdsManager, RewardedVideoFromAdMobGrantsWhatItWasAskedFor) {
    // `ask` is the request to make and `menuUp` says whether the route listens for the unlock; the
    // last three fields are the expected coins, unlock calls and stored song.
    struct Case {
        const char* name;
        void (AdsManager::*ask)();
        bool menuUp;
        int coins;
        int unlocks;
        bool songStored;
    };
    const Case cases[] = {
        {"coins", &AdsManager::ShowRewardedVideoForCoins, false, 50, 0, false},
        {"song, menu up", &AdsManager::ShowRewardedVideoToUnlockSongs, true, 0, 1, false},
        // The menu is gone by the time the video ends: the song is still unlocked.
        {"song, no menu", &AdsManager::ShowRewardedVideoToUnlockSongs, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld a;
        a.Settle();
        // Wiped after start-up and before the song is chosen: coins, level7 and GetReward must
        // begin absent, while the selected song has to survive until the reward.
        a.Settings().DeleteAll();
        // The chosen number becomes part of the key of a stored unlock, so 7 leads to "level7"
        // below.
        a.Settings().SetInt("songselectedforvideo", 7);
        SongRoute route;
        // With the route taken off nobody answers the unlock, and the manager stores it in the
        // settings instead of announcing it.
        if (!c.menuUp) AdsManager::SongUnlockRewarded.Remove<&SongRoute::Unlock>(&route);
        // Drops the start-up entries, so the counts of 1 below belong to this one video.
        a.Logs();
        (a.Ads().*c.ask)();
        EXPECT_EQ(a.CardOnScreen(), "admob rewarded");
        // 4.9 s is 294 frames and the next 0.2 s is 12, so the two checks stand on either side of
        // the 300 frames a five-second video takes.
        a.StepSeconds(4.9);
        EXPECT_EQ(a.Coins(), 0) << "nothing before the video has run";
        a.StepSeconds(0.2);
        EXPECT_EQ(a.CardOnScreen(), "");
        EXPECT_EQ(a.Coins(), c.coins);
        EXPECT_EQ(route.unlocks, c.unlocks);
        EXPECT_EQ(a.Settings().GetInt("level7", 0), c.songStored ? 1 : 0);
        EXPECT_EQ(a.Settings().GetString("GetReward"), "true");
        const std::vector<engine::LogEntry> logs = a.Logs();
        EXPECT_EQ(CountLine(logs, ads_log::kRewardedOpened, "HandleRewardBasedVideoOpened event received"), 1);
        EXPECT_EQ(CountLine(logs, ads_log::kRewardedStarted, "HandleRewardBasedVideoStarted event received"), 1);
        EXPECT_EQ(
            CountLine(logs, ads_log::kRewardedRewarded, "HandleRewardBasedVideoRewarded event received for 1 coins"),
            1);
        EXPECT_EQ(CountLine(logs, ads_log::kRewardedClosed, "HandleRewardBasedVideoClosed event received"), 1);
        // This entry goes with the fallback to Chartboost, so none may appear when AdMob's video
        // was ready.
        EXPECT_EQ(CountCode(logs, ads_log::kRewardedNotReady), 0);
        a.Settle();  // the reload after the close
        EXPECT_EQ(CountLine(a.Logs(), ads_log::kRewardedLoaded, "HandleRewardBasedVideoLoaded event received."), 1);
    }
}

TEST(AdsManager, RewardedVideoFallsBackToChartboostWhenAdMobIsNotReady) {
    AdsWorld a;
    // Switched off before Settle lets the load time pass, so the start-up load ends in a failure
    // and AdMob has no video to show.
    a.Net().SetFills(AdNetwork::AdMob, AdKind::Rewarded, false);
    a.Settle();
    EXPECT_EQ(CountLine(a.Logs(), ads_log::kRewardedLoadFailed,
                        "HandleRewardBasedVideoFailedToLoad event received with message: No fill."),
              1);
    // Taken before the request, so that the one extra load found below is the one the request
    // itself makes.
    const long loadsBefore = a.CallsStartingWith("admob rewarded load");

    a.Ads().ShowRewardedVideoForCoins();
    EXPECT_EQ(a.CardOnScreen(), "chartboost rewarded");
    EXPECT_EQ(a.CallsStartingWith("admob rewarded load"), loadsBefore + 1) << "AdMob's video is asked for again";
    EXPECT_EQ(CountLine(a.Logs(), ads_log::kRewardedNotReady, "Reward based video ad is not ready yet."), 1);
    a.StepSeconds(5.2);
    EXPECT_EQ(a.CardOnScreen(), "");
    EXPECT_EQ(a.Coins(), 50);
    EXPECT_FALSE(a.Settings().HasKey("GetReward")) << "only AdMob's reward writes the marker";

    // Chartboost's video was used up; it is cached again so the fallback still works next time.
    a.Settle();
    EXPECT_TRUE(a.Net().HasRewardedVideo(engine::ChartboostAds::kDefaultLocation));
    a.Ads().ShowRewardedVideoForCoins();
    EXPECT_EQ(a.CardOnScreen(), "chartboost rewarded");
}

TEST(AdsManager, RewardedVideoWithNeitherNetworkReadyShowsNothingAndGrantsNothing) {
    AdsWorld a;
    a.Net().SetFills(AdNetwork::AdMob, AdKind::Rewarded, false);
    a.Net().SetFills(AdNetwork::Chartboost, AdKind::Rewarded, false);
    a.Settle();
    a.Logs();
    const long loadsBefore = a.CallsStartingWith("admob rewarded load");
    a.Ads().ShowRewardedVideoForCoins();
    EXPECT_EQ(a.CardOnScreen(), "");
    EXPECT_EQ(CountLine(a.Logs(), ads_log::kRewardedNotReady, "Reward based video ad is not ready yet."), 1);
    EXPECT_EQ(a.CallsStartingWith("admob rewarded load"), loadsBefore + 1);
    // Ten seconds leave room for several one-second loads, so a manager that retried after each
    // failure would push the count past loadsBefore + 1.
    a.StepSeconds(10);
    EXPECT_EQ(a.CardOnScreen(), "");
    EXPECT_EQ(a.Coins(), 0);
    // The reload failed too: logged with the network's message, and not retried by itself.
    EXPECT_EQ(CountLine(a.Logs(), ads_log::kRewardedLoadFailed,
                        "HandleRewardBasedVideoFailedToLoad event received with message: No fill."),
              1);
    EXPECT_EQ(a.CallsStartingWith("admob rewarded load"), loadsBefore + 1);
}

TEST(AdsManager, RewardEventsWithinTheCooldownGrantOnce) {
    struct Case {
        const char* name;
        double gap;
        bool secondFromChartboost;
        int coins;
    };
    // The cases close in on the cooldown from both sides: a second reward 0.25 s after the first
    // is swallowed, while one 0.4 s after it grants again and makes 50 + 50 = 100. The cooldown is
    // shared, so it does not matter which network sends the second event.
    const Case cases[] = {
        {"same completion twice", 0.0, true, 50},
        {"AdMob then Chartboost at 0.2 s", 0.2, true, 50},
        {"AdMob twice at 0.25 s", 0.25, false, 50},
        {"apart by 0.4 s", 0.4, true, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld a;
        a.Settle();
        a.Settings().SetInt(AdsWorld::kCoins, 0);
        // Sets the asked-for reward to coins directly and raises the events by hand, so the gap
        // between them is just c.gap with no video running in between.
        a.Ads().rewarded_int = 1;
        // The amount sent by the network does not set the grant: 1 here still gives 50 coins.
        a.Net().RewardBasedVideo().OnAdRewarded.Raise("coins", 1);
        if (c.gap > 0) a.StepSeconds(c.gap);
        if (c.secondFromChartboost) {
            a.Net().DidCompleteRewardedVideo.Raise(engine::ChartboostAds::kDefaultLocation, 1);
        } else {
            a.Net().RewardBasedVideo().OnAdRewarded.Raise("coins", 1);
        }
        EXPECT_EQ(a.Coins(), c.coins);
        a.StepSeconds(0.5);
    }
}

TEST(AdsManager, RewardWithNothingAskedForGrantsNothingButStillHoldsTheCooldown) {
    AdsWorld a;
    a.Settle();
    a.Net().DidCompleteRewardedVideo.Raise(engine::ChartboostAds::kDefaultLocation, 1);
    EXPECT_EQ(a.Coins(), 0);
    // Coins are asked for from here on, yet the next event grants nothing: the one before it came
    // at the same moment and started the cooldown although it had nothing to give.
    a.Ads().rewarded_int = 1;
    a.Net().DidCompleteRewardedVideo.Raise(engine::ChartboostAds::kDefaultLocation, 1);
    EXPECT_EQ(a.Coins(), 0);
    // 0.35 s is past the cooldown, so the same event that was refused above now grants its 50.
    a.StepSeconds(0.35);
    a.Net().DidCompleteRewardedVideo.Raise(engine::ChartboostAds::kDefaultLocation, 1);
    EXPECT_EQ(a.Coins(), 50);
}

TEST(AdsManager, EachRewardedEventReachesTheManagerOnceHoweverOftenTheVideoReloads) {
    AdsWorld a;
    a.Settle();
    // Each round shows, rewards, closes and reloads the one shared video. If a reload subscribed
    // the handlers again, round 3 would log every event three times and grant more than one
    // event's worth of entries.
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        a.Logs();
        const long loadsBefore = a.CallsStartingWith("admob rewarded load");
        // The kind stays set: later rounds grant coins again without asking anew.
        if (round == 1) {
            a.Ads().ShowRewardedVideoForCoins();
        } else {
            a.Net().RewardBasedVideo().Show();
        }
        ASSERT_EQ(a.CardOnScreen(), "admob rewarded");
        a.StepSeconds(5.2);
        // Coins add up over the rounds, from 50 after the first to 250 after the fifth.
        EXPECT_EQ(a.Coins(), 50 * round);
        const std::vector<engine::LogEntry> logs = a.Logs();
        EXPECT_EQ(CountCode(logs, ads_log::kRewardedOpened), 1);
        EXPECT_EQ(CountCode(logs, ads_log::kRewardedStarted), 1);
        EXPECT_EQ(CountCode(logs, ads_log::kRewardedRewarded), 1);
        EXPECT_EQ(CountCode(logs, ads_log::kRewardedClosed), 1);
        EXPECT_EQ(a.CallsStartingWith("admob rewarded load"), loadsBefore + 1) << "one close, one reload";
        // The reload asked for at the close needs its second to finish, and the next round can
        // only show a video that has loaded.
        a.Settle();
        EXPECT_EQ(CountCode(a.Logs(), ads_log::kRewardedLoaded), 1);
    }
    // Closed early: no reward, one reload.
    const long loadsBefore = a.CallsStartingWith("admob rewarded load");
    a.Net().RewardBasedVideo().Show();
    // One second into a five-second video, so closing it now comes before the reward and the coins
    // stay at 5 * 50 = 250.
    a.StepSeconds(1);
    ASSERT_TRUE(a.Net().Close());
    a.StepSeconds(1);
    EXPECT_EQ(a.Coins(), 250);
    EXPECT_EQ(a.CallsStartingWith("admob rewarded load"), loadsBefore + 1);
}

TEST(AdsManager, PriorityInterstitialFallsBackToChartboostAndShowsAdMobOnceLoaded) {
    // The two fill flags decide how the start-up loads end; `shown` lists the cards in the order
    // they are closed.
    struct Case {
        const char* name;
        bool admobReady;
        bool chartboostCached;
        bool cancel;  // HideAdmobInterstitial before AdMob's loads
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"AdMob ready", true, true, false, {"admob interstitial"}},
        {"AdMob late, Chartboost cached", false, true, false, {"chartboost interstitial", "admob interstitial"}},
        {"AdMob late, nothing cached", false, false, false, {"admob interstitial"}},
        {"AdMob late, deferred show cancelled", false, true, true, {"chartboost interstitial"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld a;
        a.Net().SetFills(AdNetwork::AdMob, AdKind::Interstitial, c.admobReady);
        a.Net().SetFills(AdNetwork::Chartboost, AdKind::Interstitial, c.chartboostCached);
        a.Settle();
        // AdMob loads that end after this point succeed, which is how a case that had nothing
        // ready at the request can still get its AdMob card later.
        a.Net().SetFills(AdNetwork::AdMob, AdKind::Interstitial, true);
        a.Logs();

        a.Ads().ShowPriorityInterstitial();
        // No frame has run since the request, so the cancel arrives before a late AdMob load can
        // finish.
        if (c.cancel) a.Ads().HideAdmobInterstitial();
        // The player closes each card as soon as it lets them.
        std::vector<std::string> shown;
        // Twenty seconds are enough for a late load and for two cards that each stay up at least
        // two seconds.
        for (int frame = 0; frame < 60 * 20; ++frame) {
            std::string card = a.CardOnScreen();
            // The name is read before Close, because closing can bring up the next card or clear
            // the screen. Close is tried only on a closable card, and only a close that succeeded
            // is recorded.
            if (!card.empty() && a.Net().OnScreen()->closable && a.Net().Close()) shown.push_back(card);
            a.Step();
        }
        EXPECT_EQ(shown, c.shown);
        // Every AdMob close asks for the next interstitial.
        long admobShown = std::count(shown.begin(), shown.end(), "admob interstitial");
        // Chartboost's closes do not count here: the second case closes two cards but expects one
        // such line.
        EXPECT_EQ(CountLine(a.Logs(), ads_log::kInterstitialClosed, "interstitial closed."), admobShown);
    }
}

TEST(AdsManager, PlainInterstitialWaitsForAdMobAndNeverAsksChartboost) {
    AdsWorld a;
    a.Net().SetFills(AdNetwork::AdMob, AdKind::Interstitial, false);
    a.Settle();
    // The start-up interstitial load has just failed, and that failure must leave no trace in the
    // log.
    for (const engine::LogEntry& e : a.Logs()) EXPECT_EQ(e.text.find("failed to load"), std::string::npos) << e.text;
    a.Net().SetFills(AdNetwork::AdMob, AdKind::Interstitial, true);
    // Nothing is loaded at this moment, so the request is remembered and carried out when an AdMob
    // load succeeds, within the 1.1 s of Settle below.
    a.Ads().ShowInterstitial();
    EXPECT_EQ(a.CardOnScreen(), "") << "nothing now";
    EXPECT_TRUE(a.Net().HasInterstitial(engine::ChartboostAds::kDefaultLocation)) << "Chartboost's stays cached";
    a.Settle();
    EXPECT_EQ(a.CardOnScreen(), "admob interstitial");
}

}  // namespace
}  // namespace hop::testing

namespace hop::testing {
namespace {

TEST(AdsManager, InitializerBuiltBeforeTheManagerFindsItAndKeepsItAcrossLoads) {
    AdsWorld a(false);
    // The initializer is created before the manager on purpose: its start-up has to find a manager
    // that is added later in the same scene.
    a.world.AddScene({0, "First", [](engine::World& w) {
        auto* init = w.CreateObject("adInitialize")->AddComponent<MarquilGames::adInitialize>();
        // Short ids of its own let the recorded calls show that the initializer's values reached
        // the network, as in "admob banner create b".
        init->BannerId = "b";
        init->InterstitialId = "i";
        init->admobRewardedVideo = "r";
        engine::SceneObject* o = w.CreateObject("AdsManager");
        auto* house = o->AddComponent<engine::HouseAds>();
        auto* ads = o->AddComponent<AdsManager>();
        // One house network plays both parts, so requests to either end up in the same list of
        // calls.
        ads->admob = house->network;
        ads->chartboost = house->network;
    }});
    // This scene builds nothing, so a manager found after loading it must have come across from
    // the first.
    a.world.AddScene({1, "Second", nullptr});
    ASSERT_TRUE(a.world.LoadSceneNow(0));
    ASSERT_NE(AdsManager::_instance, nullptr);
    ASSERT_FALSE(a.Net().Calls().empty());
    EXPECT_EQ(a.Net().Calls().front(), "admob banner create b");
    EXPECT_EQ(a.CallsStartingWith("admob rewarded load r"), 1);
    EXPECT_FALSE(MarquilGames::adInitialize::initializeOnce);
    ASSERT_TRUE(a.world.LoadSceneNow(1));
    EXPECT_NE(AdsManager::_instance, nullptr) << "survives the load";
    EXPECT_EQ(a.world.FindAllByName("AdsManager").size(), 1u);
}

TEST(AdsManager, InitializerWithoutAManagerWaitsForTheSceneThatHasOne) {
    AdsWorld a(false);
    a.world.Instantiate({"adInitialize", [](engine::World& w) {
        engine::SceneObject* o = w.CreateObject("adInitialize");
        o->AddComponent<MarquilGames::adInitialize>();
        return o;
    }}, {}, {});
    EXPECT_EQ(CountCode(a.Logs(), ads_log::kInitNoManager), 1);
    // The flag has to stay set when no manager was found. Clearing it here would use up the one
    // start-up, and the ads added next would never load.
    EXPECT_TRUE(MarquilGames::adInitialize::initializeOnce);
    a.AddAds();
    a.Settle();
    EXPECT_EQ(a.CallsStartingWith("admob rewarded load"), 1);
}

}  // namespace
}  // namespace hop::testing
