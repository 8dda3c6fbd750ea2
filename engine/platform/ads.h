#pragma once
#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace engine {

// What the game asks of its two ad networks. Every event comes on the main thread, from
// inside the frame, like everything else the game sees.

/// A default request: no targeting, no keywords.
struct AdRequest {};

enum class AdPosition { Top, Bottom };
enum class AdSize { Banner };  ///< the standard 320x50 banner

/// A banner strip that stays loaded; showing and hiding do not reload it.
class AdBanner {
public:
    virtual ~AdBanner() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    /// Takes the banner down for good; later calls do nothing.
    virtual void Destroy() = 0;
};

/// One full-screen interstitial; after it has been shown it must be loaded again.
class AdInterstitial {
public:
    virtual ~AdInterstitial() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    Event<> OnAdLoaded;
    Event<std::string_view> OnAdFailedToLoad;  ///< the network's message
    Event<> OnAdClosed;
};

/// The app's one rewarded-video object; after it has been shown it must be loaded again.
class AdRewardedVideo {
public:
    virtual ~AdRewardedVideo() = default;
    virtual void LoadAd(const AdRequest& request, std::string_view adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    Event<> OnAdLoaded;
    Event<std::string_view> OnAdFailedToLoad;  ///< the network's message
    Event<> OnAdOpening;
    Event<> OnAdStarted;
    Event<std::string_view, double> OnAdRewarded;  ///< reward type, amount
    Event<> OnAdClosed;
};

/// The first network: banner, interstitial, rewarded video. It owns what it makes.
class AdMobAds {
public:
    virtual ~AdMobAds() = default;
    virtual AdBanner& CreateBanner(std::string_view adUnitId, AdSize size, AdPosition position) = 0;
    virtual AdInterstitial& CreateInterstitial(std::string_view adUnitId) = 0;
    /// The same object on every call.
    virtual AdRewardedVideo& RewardBasedVideo() = 0;
};

/// The fallback network: cached interstitials and rewarded videos, by location.
class ChartboostAds {
public:
    static constexpr std::string_view kDefaultLocation = "Default";

    virtual ~ChartboostAds() = default;
    virtual void CacheInterstitial(std::string_view location) = 0;
    virtual bool HasInterstitial(std::string_view location) const = 0;
    virtual void ShowInterstitial(std::string_view location) = 0;
    virtual void CacheRewardedVideo(std::string_view location) = 0;
    virtual bool HasRewardedVideo(std::string_view location) const = 0;
    virtual void ShowRewardedVideo(std::string_view location) = 0;

    /// A rewarded video was watched to its end: location, reward.
    Event<std::string_view, int> DidCompleteRewardedVideo;
};

}  // namespace engine
