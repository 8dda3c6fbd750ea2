#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/input.h"
#include "engine/platform/ads.h"
#include "engine/platform/house/house_ad_views.h"

namespace engine {

enum class AdNetwork { AdMob, Chartboost };
enum class AdKind { Banner, Interstitial, Rewarded };

std::string_view AdNetworkName(AdNetwork network);
std::string_view AdKindName(AdKind kind);

/// How our house network behaves; the defaults fill every load after a second.
struct HouseAdSettings {
    float admobLoadSeconds = 1;
    float chartboostLoadSeconds = 1;
    bool admobFills = true;
    bool chartboostFills = true;
    /// An interstitial card gets its close button after this long.
    float interstitialClosableAfter = 2;
    /// A rewarded card counts down this long, then grants and closes.
    float rewardedSeconds = 5;
    std::string rewardType = "coins";
    double rewardAmount = 1;
    int chartboostReward = 1;
};

/// The full-screen card on screen.
struct AdCard {
    AdNetwork network = AdNetwork::AdMob;
    AdKind kind = AdKind::Interstitial;
    std::string unit;  ///< the AdMob unit, or the Chartboost location
    double elapsed = 0;
    /// Seconds until the close button (interstitial) or the reward (rewarded); 0 once there.
    double timeLeft = 0;
    bool closable = false;
};

/// Our own ad network, serving as both the AdMob-like and the Chartboost-like one: loads
/// take a set time and fill or not, shown ads become a full-screen card that runs on the
/// frame clock. Every call is recorded.
class HouseAdNetwork final : public AdMobAds, public ChartboostAds {
public:
    explicit HouseAdNetwork(HouseAdSettings settings = {});
    ~HouseAdNetwork() override;
    HouseAdNetwork(const HouseAdNetwork&) = delete;
    HouseAdNetwork& operator=(const HouseAdNetwork&) = delete;

    // AdMobAds
    AdBanner& CreateBanner(std::string_view adUnitId, AdSize size, AdPosition position) override;
    AdInterstitial& CreateInterstitial(std::string_view adUnitId) override;
    AdRewardedVideo& RewardBasedVideo() override;
    // ChartboostAds
    void CacheInterstitial(std::string_view location) override;
    bool HasInterstitial(std::string_view location) const override;
    void ShowInterstitial(std::string_view location) override;
    void CacheRewardedVideo(std::string_view location) override;
    bool HasRewardedVideo(std::string_view location) const override;
    void ShowRewardedVideo(std::string_view location) override;

    /// Advances loads and the card by `dt` seconds; events are raised from here.
    void Tick(double dt);

    /// The next and every later load of this kind on this network fills or fails. False
    /// when the network has no such kind (Chartboost has no banner).
    bool SetFills(AdNetwork network, AdKind kind, bool fills);
    bool Fills(AdNetwork network, AdKind kind) const;

    /// The card on screen, if any.
    std::optional<AdCard> OnScreen() const;
    bool CardOnScreen() const { return card_ != nullptr; }
    /// How the card on screen looks now; meaningless without one.
    AdCardLook CardLook() const;
    /// Cards waiting behind the one on screen.
    std::size_t Queued() const { return queue_.size(); }
    /// Runs the card to its end (a rewarded one grants first); false when none is up.
    bool Finish();
    /// The player's close: a rewarded card goes without its reward; an interstitial only
    /// once it is closable. False when nothing closed.
    bool Close();

    bool BannerVisible() const;
    /// Where the visible banner sits; Top when none is visible.
    AdPosition BannerPosition() const;
    /// Every call the game made, in order, as "network kind operation [unit]".
    const std::vector<std::string>& Calls() const { return calls_; }
    const HouseAdSettings& Settings() const { return settings_; }

    struct Slot;
    class Banner;
    class Interstitial;
    class Rewarded;

private:
    struct Card {
        AdNetwork network = AdNetwork::AdMob;
        AdKind kind = AdKind::Interstitial;
        std::string unit;
        double elapsed = 0;
        bool announced = false;  // opened: the first frame after the show
        Interstitial* interstitial = nullptr;
        Rewarded* rewarded = nullptr;
    };
    void Record(AdNetwork network, AdKind kind, std::string_view op, std::string_view unit = {});
    void StartLoad(Slot& slot);
    void Present(Card card);
    void Dismiss(bool rewarded);
    void Complete(Slot& slot);
    double LoadSeconds(AdNetwork network) const;
    Slot& ChartboostSlot(AdKind kind, std::string_view location);
    const Slot* FindChartboostSlot(AdKind kind, std::string_view location) const;
    AdCard Describe(const Card& card) const;
    double TimeLeft(const Card& card) const;

    HouseAdSettings settings_;
    bool fills_[2][3];
    std::vector<std::unique_ptr<Banner>> banners_;
    std::vector<std::unique_ptr<Interstitial>> interstitials_;
    std::unique_ptr<Rewarded> rewarded_;
    std::vector<std::unique_ptr<Slot>> chartboost_;
    std::unique_ptr<Card> card_;
    std::deque<Card> queue_;
    std::vector<std::string> calls_;
};

/// Runs a house network on the world's frame clock (unscaled: an ad keeps playing while the
/// game is paused) and shows its ads: the banner as a strip over the game, a shown ad as a
/// full-screen card that takes every tap and the back key while it is up. A tap on the
/// card's close button closes it (a rewarded card then goes without its reward), as does a
/// tap anywhere on a closable interstitial or the back key once the card can be closed.
/// The network is shared with whoever shows ads through it.
class HouseAds final : public Component, private ModalLayer {
    HOP_COMPONENT(HouseAds)
public:
    HouseAds();
    std::shared_ptr<HouseAdNetwork> network;

    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    // ModalLayer
    bool Showing() const override;
    void TakeInput(const PointerFrame& frame) override;

    AdCardView card_;
    AdBannerView banner_;
    bool closeAsked_ = false;
    bool pressOnCard_ = false;   // the held press began on the card
    bool pressOnClose_ = false;  // ... on its close button
};

}  // namespace engine
