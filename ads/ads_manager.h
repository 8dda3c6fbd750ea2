#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/platform/ads.h"

namespace MarquilGames {

/// What the AdsManager writes to the debug log. The wording of the ad lines is the game's own.
namespace ads_log {
inline constexpr engine::LogCode kNoChartboost{"ads.chartboost.missing", engine::Severity::Warning};
inline constexpr engine::LogCode kBannerNoNetwork{"ads.banner.noNetwork", engine::Severity::Warning};
inline constexpr engine::LogCode kBannerNoUnit{"ads.banner.noUnit", engine::Severity::Warning};
inline constexpr engine::LogCode kInterstitialNoNetwork{"ads.interstitial.noNetwork", engine::Severity::Warning};
inline constexpr engine::LogCode kInterstitialNoUnit{"ads.interstitial.noUnit", engine::Severity::Warning};
inline constexpr engine::LogCode kInterstitialClosed{"ads.interstitial.closed", engine::Severity::Info};
inline constexpr engine::LogCode kRewardedNotReady{"ads.rewarded.notReady", engine::Severity::Info};
inline constexpr engine::LogCode kRewardedNoNetwork{"ads.rewarded.noNetwork", engine::Severity::Warning};
inline constexpr engine::LogCode kRewardedNoUnit{"ads.rewarded.noUnit", engine::Severity::Warning};
inline constexpr engine::LogCode kRewardedLoaded{"ads.rewarded.loaded", engine::Severity::Info};
inline constexpr engine::LogCode kRewardedLoadFailed{"ads.rewarded.loadFailed", engine::Severity::Warning};
inline constexpr engine::LogCode kRewardedOpened{"ads.rewarded.opened", engine::Severity::Info};
inline constexpr engine::LogCode kRewardedStarted{"ads.rewarded.started", engine::Severity::Info};
inline constexpr engine::LogCode kRewardedRewarded{"ads.rewarded.rewarded", engine::Severity::Info};
inline constexpr engine::LogCode kRewardedClosed{"ads.rewarded.closed", engine::Severity::Info};
inline constexpr engine::LogCode kSongRewardNoSong{"ads.reward.song.noneChosen", engine::Severity::Warning};
inline constexpr engine::LogCode kSongRewardWithoutMenu{"ads.reward.song.unlockedWithoutMenu", engine::Severity::Info};
inline constexpr engine::LogCode kContinueRewardNoRun{"ads.reward.continue.noRun", engine::Severity::Warning};
inline constexpr engine::LogCode kContinueRewardWrongState{"ads.reward.continue.wrongState", engine::Severity::Warning};
}  // namespace ads_log

/// Owns the ads: which network shows what, the reloads after use, and where the reward of a
/// finished rewarded video goes. Lives across scene loads; a later copy removes itself.
class AdsManager final : public engine::Component {
    HOP_COMPONENT(AdsManager)
public:
    static inline AdsManager* _instance = nullptr;
    /// The live manager; when none is recorded yet, the first active one in the world,
    /// which is then recorded and kept across loads. Null when there is none.
    static AdsManager* Instance(engine::World& world);

    /// The song route of a rewarded video for a song: the song library listens while its
    /// menu is up and unlocks the song it asked the video for.
    static inline engine::Event<> SongUnlockRewarded;

    // The networks, wired in with the scene.
    std::shared_ptr<engine::AdMobAds> admob;
    std::shared_ptr<engine::ChartboostAds> chartboost;

    engine::AdRewardedVideo* rewardBasedVideo = nullptr;
    engine::AdInterstitial* interstitial = nullptr;
    engine::AdBanner* bannerView = nullptr;
    bool showAdmobInsterstitial = false;
    std::string rewardedVideoID;
    /// What the next finished rewarded video grants: 1 coins, 2 a song, 3 a continue.
    int rewarded_int = 0;
    bool reward_ready = true;
    // Tuning.
    int rewardCoins = 50;
    float rewardCooldown = 0.3f;

    void showBanner();
    void hideBanner();
    /// AdMob's interstitial if loaded, else Chartboost's, and AdMob's once it loads.
    void ShowPriorityInterstitial();
    /// AdMob's interstitial if loaded, else the next one to load.
    void ShowInterstitial();
    void ShowRewardedVideoForCoins();
    void ShowRewardedVideoToUnlockSongs();
    void ShowRewardedVideoForRevive();
    void initAdmobBanner(const std::string& admobID);
    void initAdmobInterstitial(const std::string& interstitialID);
    void RequestRewardBasedVideo(const std::string& rewardedID);
    void ShowChartBoostInterstitial();
    void ShowChartBoostRewarded();
    /// Cancels a pending deferred interstitial.
    void HideAdmobInterstitial();

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowProirityRewardedVideo();
    void GiveReward();
    void ReadyAgainReward();
    void requestInterstitial();
    static engine::AdRequest createAdRequest() { return {}; }

    void admobClosed();
    void HandleInterstitialLoaded();
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(std::string_view message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(std::string_view type, double amount);
    void HandleRewardBasedVideoClosed();
    void RewardedComplete(std::string_view location, int reward);

    void DetachHandlers();
    void GrantSong();
    void GrantContinue();

    bool rewardedHandlersAttached_ = false;
    bool chartboostHandlerAttached_ = false;
};

}  // namespace MarquilGames
