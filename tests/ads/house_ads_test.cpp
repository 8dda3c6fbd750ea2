/*
 * Tests the house ad network on its own, with time moved by hand through Tick and no world or ads
 * manager around it. A test asks for loads and shows through the AdMob objects or the Chartboost
 * calls, advances the clock, and compares what happened with what it expects, often as the ordered
 * list of events a Heard wrote down. The timings that matter are the load latency, the two seconds
 * before an interstitial can be closed and the five seconds a rewarded card runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/house/house_ads.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

void Advance(HouseAdNetwork& net, double seconds) {
    // Adding 0.5 before the cast rounds to the nearest frame, so 0.15 s gives 9 ticks and 1.1 s
    // gives 66. A plain cast could lose a frame when the division lands just under a whole number.
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) net.Tick(kFrame);
}

/// What a shown ad told its listeners, in order.
struct Heard {
    std::vector<std::string> events;
    void Loaded() { events.push_back("loaded"); }
    void Failed(std::string_view m) { events.push_back("failed " + std::string(m)); }
    void Opening() { events.push_back("opening"); }
    void Started() { events.push_back("started"); }
    // The amount is cut to a whole number so that 10.0 reads "rewarded coins 10" rather than with
    // six decimals.
    void Rewarded(std::string_view type, double amount) {
        events.push_back("rewarded " + std::string(type) + " " + std::to_string(static_cast<int>(amount)));
    }
    void Closed() { events.push_back("closed"); }
    void Completed(std::string_view location, int reward) {
        events.push_back("completed " + std::string(location) + " " + std::to_string(reward));
    }
    // The handlers keep this object's address, so a Heard must stay where it is while the network
    // is ticked.
    void Listen(AdRewardedVideo& v) {
        v.OnAdLoaded.Add<&Heard::Loaded>(this);
        v.OnAdFailedToLoad.Add<&Heard::Failed>(this);
        v.OnAdOpening.Add<&Heard::Opening>(this);
        v.OnAdStarted.Add<&Heard::Started>(this);
        v.OnAdRewarded.Add<&Heard::Rewarded>(this);
        v.OnAdClosed.Add<&Heard::Closed>(this);
    }
    void Listen(AdInterstitial& i) {
        i.OnAdLoaded.Add<&Heard::Loaded>(this);
        i.OnAdFailedToLoad.Add<&Heard::Failed>(this);
        i.OnAdClosed.Add<&Heard::Closed>(this);
    }
};

TEST(AdsHouseNetwork, LoadsFillAfterTheSetLatencyOrFailWithAMessage) {
    struct Case {
        bool fills;
        float latency;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {true, 1.0f, {"loaded"}},
        {false, 1.0f, {"failed No fill."}},
        {true, 3.0f, {"loaded"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fills) + " after " + std::to_string(c.latency));
        HouseAdSettings settings;
        settings.admobLoadSeconds = c.latency;
        HouseAdNetwork net(settings);
        net.SetFills(AdNetwork::AdMob, AdKind::Interstitial, c.fills);
        AdInterstitial& ad = net.CreateInterstitial("unit-i");
        Heard heard;
        heard.Listen(ad);
        ad.LoadAd({});
        // The checks stand 0.05 s on either side of the latency: at 2.95 s and 3.05 s for the
        // three-second case. Neither a fill nor a failure may be reported early.
        Advance(net, c.latency - 0.05);
        EXPECT_TRUE(heard.events.empty());
        EXPECT_FALSE(ad.IsLoaded());
        Advance(net, 0.1);
        EXPECT_EQ(heard.events, c.heard);
        EXPECT_EQ(ad.IsLoaded(), c.fills);
    }
}

TEST(AdsHouseNetwork, InterstitialCardCanBeClosedOnlyAfterTwoSeconds) {
    HouseAdNetwork net;
    AdInterstitial& ad = net.CreateInterstitial("unit-i");
    Heard heard;
    heard.Listen(ad);
    ad.LoadAd({});
    Advance(net, 1.1);
    ad.Show();
    EXPECT_FALSE(ad.IsLoaded()) << "a shown interstitial is used up";
    ASSERT_TRUE(net.OnScreen());
    EXPECT_EQ(net.OnScreen()->kind, AdKind::Interstitial);
    Advance(net, 1.9);
    EXPECT_FALSE(net.OnScreen()->closable);
    // The tolerance is a little over one frame, which is about 0.017 s.
    EXPECT_NEAR(net.OnScreen()->timeLeft, 0.1, 0.02);
    // A refused Close returns false and leaves the card up.
    EXPECT_FALSE(net.Close());
    ASSERT_TRUE(net.OnScreen());
    // 1.9 s and 0.15 s make 2.05 s, just past the two-second wait.
    Advance(net, 0.15);
    EXPECT_TRUE(net.OnScreen()->closable);
    // It waits for the player however long it stays up.
    Advance(net, 30);
    ASSERT_TRUE(net.OnScreen());
    EXPECT_TRUE(net.Close());
    EXPECT_FALSE(net.OnScreen());
    EXPECT_EQ(heard.events, (std::vector<std::string>{"loaded", "closed"}));
}

TEST(AdsHouseNetwork, RewardedCardCountsDownFiveSecondsThenRewardsAndCloses) {
    HouseAdSettings settings;
    settings.rewardType = "coins";
    // Differs from the 1 that default settings give, so the event shows that the amount comes from
    // the settings.
    settings.rewardAmount = 10;
    HouseAdNetwork net(settings);
    AdRewardedVideo& video = net.RewardBasedVideo();
    EXPECT_EQ(&video, &net.RewardBasedVideo()) << "one shared object";
    Heard heard;
    heard.Listen(video);
    video.LoadAd({}, "unit-r");
    Advance(net, 1.1);
    video.Show();
    Advance(net, 4.9);
    ASSERT_TRUE(net.OnScreen()) << "no reward before five seconds";
    EXPECT_NEAR(net.OnScreen()->timeLeft, 0.1, 0.04);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"loaded", "opening", "started"}));
    Advance(net, 0.15);
    EXPECT_FALSE(net.OnScreen());
    // The reward is reported before the close, so a listener has it by the time the card is gone.
    EXPECT_EQ(heard.events, (std::vector<std::string>{"loaded", "opening", "started", "rewarded coins 10", "closed"}));
}

TEST(AdsHouseNetwork, FinishAndCloseEndTheCardWithOrWithoutTheReward) {
    struct Case {
        const char* name;
        bool (HouseAdNetwork::*end)();
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"finish", &HouseAdNetwork::Finish, {"opening", "started", "rewarded coins 1", "closed"}},
        {"close", &HouseAdNetwork::Close, {"opening", "started", "closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HouseAdNetwork net;
        AdRewardedVideo& video = net.RewardBasedVideo();
        video.LoadAd({}, "unit-r");
        Advance(net, 1.1);
        // Listening starts after the load, which is why "loaded" is missing from the expected
        // lists.
        Heard heard;
        heard.Listen(video);
        video.Show();
        Advance(net, 1);
        // Only one of the five seconds has run: Finish gives the reward ahead of time, while Close
        // gives it up.
        EXPECT_TRUE((net.*c.end)());
        EXPECT_FALSE(net.OnScreen());
        // Long enough for a late reward or a second close to turn up if the ended card were still
        // counting.
        Advance(net, 10);
        EXPECT_EQ(heard.events, c.heard);
    }
}

TEST(AdsHouseNetwork, ChartboostCachesShowsOnceAndReportsTheCompletion) {
    HouseAdNetwork net;
    Heard heard;
    net.DidCompleteRewardedVideo.Add<&Heard::Completed>(&heard);
    // A show with nothing cached is dropped, not kept for later: the video cached next stays
    // unused until it is asked for again.
    net.ShowRewardedVideo(ChartboostAds::kDefaultLocation);
    EXPECT_FALSE(net.OnScreen()) << "nothing cached yet";
    net.CacheRewardedVideo(ChartboostAds::kDefaultLocation);
    EXPECT_FALSE(net.HasRewardedVideo(ChartboostAds::kDefaultLocation));
    Advance(net, 1.1);
    EXPECT_TRUE(net.HasRewardedVideo(ChartboostAds::kDefaultLocation));
    EXPECT_FALSE(net.HasRewardedVideo("Other")) << "caches are per location";
    net.ShowRewardedVideo(ChartboostAds::kDefaultLocation);
    // The video is used up when it is shown, not when it completes.
    EXPECT_FALSE(net.HasRewardedVideo(ChartboostAds::kDefaultLocation));
    Advance(net, 5.2);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"completed Default 1"}));
}

TEST(AdsHouseNetwork, FillSwitchHoldsForTheLoadInFlightAndEveryLaterOne) {
    HouseAdNetwork net;
    AdRewardedVideo& video = net.RewardBasedVideo();
    Heard heard;
    heard.Listen(video);
    video.LoadAd({}, "unit-r");
    Advance(net, 0.5);
    // The load is halfway when the fill goes off, and it fails at the one-second mark: the outcome
    // is settled when a load ends, not when it is asked for.
    EXPECT_TRUE(net.SetFills(AdNetwork::AdMob, AdKind::Rewarded, false));
    Advance(net, 0.6);
    video.LoadAd({}, "unit-r");
    Advance(net, 1.1);
    EXPECT_TRUE(net.SetFills(AdNetwork::AdMob, AdKind::Rewarded, true));
    video.LoadAd({}, "unit-r");
    Advance(net, 1.1);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"failed No fill.", "failed No fill.", "loaded"}));
    // Only this kind on this network was switched.
    EXPECT_TRUE(net.Fills(AdNetwork::AdMob, AdKind::Interstitial));
    EXPECT_TRUE(net.Fills(AdNetwork::Chartboost, AdKind::Rewarded));
    // A Chartboost banner has no fill to switch, and the call says so by returning false.
    EXPECT_FALSE(net.SetFills(AdNetwork::Chartboost, AdKind::Banner, true));
}

TEST(AdsHouseNetwork, ShowsAskedForWhileACardIsUpWaitTheirTurn) {
    HouseAdNetwork net;
    AdInterstitial& ad = net.CreateInterstitial("unit-i");
    ad.LoadAd({});
    net.CacheInterstitial(ChartboostAds::kDefaultLocation);
    Advance(net, 1.1);
    net.ShowInterstitial(ChartboostAds::kDefaultLocation);
    // Chartboost's card is already up, so this show is queued rather than dropped or laid over it.
    ad.Show();
    EXPECT_EQ(net.OnScreen()->network, AdNetwork::Chartboost);
    EXPECT_EQ(net.Queued(), 1u);
    Advance(net, 2.1);
    ASSERT_TRUE(net.Close());
    // The waiting card goes up within Close itself, with no tick in between.
    ASSERT_TRUE(net.OnScreen());
    EXPECT_EQ(net.OnScreen()->network, AdNetwork::AdMob);
    EXPECT_FALSE(net.OnScreen()->closable) << "the next card starts its own clock";
}

TEST(AdsHouseNetwork, BannerIsVisibleWhenLoadedAndShownUntilHiddenOrDestroyed) {
    HouseAdNetwork net;
    AdBanner& banner = net.CreateBanner("unit-b", AdSize::Banner, AdPosition::Top);
    // A show before the load is remembered: the banner appears once loaded, without a second Show.
    banner.Show();
    EXPECT_FALSE(net.BannerVisible()) << "not loaded yet";
    banner.LoadAd({});
    Advance(net, 1.1);
    EXPECT_TRUE(net.BannerVisible());
    banner.Hide();
    EXPECT_FALSE(net.BannerVisible());
    banner.Show();
    EXPECT_TRUE(net.BannerVisible());
    banner.Destroy();
    // Showing a destroyed banner has no effect, but the request still lands in the recorded calls.
    banner.Show();
    EXPECT_FALSE(net.BannerVisible());
    EXPECT_EQ(net.Calls(), (std::vector<std::string>{"admob banner create unit-b", "admob banner show unit-b",
                                                     "admob banner load unit-b", "admob banner hide unit-b",
                                                     "admob banner show unit-b", "admob banner destroy unit-b",
                                                     "admob banner show unit-b"}));
}

}  // namespace
}  // namespace engine
