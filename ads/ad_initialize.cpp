/*
 * Passes the scene's three unit ids to the AdsManager when the component wakes, then forwards
 * single ad actions to that manager. A static flag shared by all instances makes the setup happen
 * once, in the first scene where a manager is found. The forwarding methods go through WithAds,
 * which looks the manager up on each call and silently does nothing when there is none.
 */
#include "ads/ad_initialize.h"

#include "ads/ads_manager.h"
#include "engine/core/world.h"

namespace MarquilGames {

void adInitialize::Awake() {
    // Runs before the early return, so each Awake resets the time scale, not just the one that
    // sets up the ads.
    GetWorld().Time().timeScale = 1;
    if (!initializeOnce) return;
    AdsManager* ads = AdsManager::Instance(GetWorld());
    if (!ads) {
        // Left set: a later scene that has the manager still gets its ads.
        Log(ads_log::kInitNoManager, "adInitialize: no AdsManager in the scene; ads are not set up.");
        return;
    }
    initializeOnce = false;
    ads->initAdmobBanner(BannerId);
    ads->initAdmobInterstitial(InterstitialId);
    // The manager also remembers this id and uses it for its own later reloads.
    ads->RequestRewardBasedVideo(admobRewardedVideo);
}

namespace {
// The callable runs at once, inside this call, so a lambda that captures this does not outlive it.
template <class F>
void WithAds(engine::World& world, F&& f) {
    if (AdsManager* ads = AdsManager::Instance(world)) f(*ads);
}
}  // namespace

void adInitialize::hideInterstitial() {
    WithAds(GetWorld(), [](AdsManager& a) { a.HideAdmobInterstitial(); });
}
void adInitialize::requestAdmobRewarded() {
    WithAds(GetWorld(), [this](AdsManager& a) { a.RequestRewardBasedVideo(admobRewardedVideo); });
}
void adInitialize::showAdmobBanner() {
    WithAds(GetWorld(), [](AdsManager& a) { a.showBanner(); });
}
void adInitialize::hideAdmobBanner() {
    WithAds(GetWorld(), [](AdsManager& a) { a.hideBanner(); });
}
void adInitialize::showAdmobInterstitial() {
    WithAds(GetWorld(), [](AdsManager& a) { a.ShowInterstitial(); });
}
void adInitialize::ShowChartInter() {
    WithAds(GetWorld(), [](AdsManager& a) { a.ShowChartBoostInterstitial(); });
}
void adInitialize::ShowChartRewarded() {
    WithAds(GetWorld(), [](AdsManager& a) { a.ShowChartBoostRewarded(); });
}

void adInitialize::Inspect(engine::FieldWriter& w) const {
    w.Field("BannerId", BannerId);
    w.Field("InterstitialId", InterstitialId);
    w.Field("admobRewardedVideo", admobRewardedVideo);
    w.Field("initializeOnce", initializeOnce);
}

bool adInitialize::Call(std::string_view method, const engine::CallArgs& args) {
    static constexpr engine::NamedOperation<adInitialize> kOperations[] = {
        {"hideInterstitial", &adInitialize::hideInterstitial},
        {"requestAdmobRewarded", &adInitialize::requestAdmobRewarded},
        {"showAdmobBanner", &adInitialize::showAdmobBanner},
        {"hideAdmobBanner", &adInitialize::hideAdmobBanner},
        {"showAdmobInterstitial", &adInitialize::showAdmobInterstitial},
        {"ShowChartInter", &adInitialize::ShowChartInter},
        {"ShowChartRewarded", &adInitialize::ShowChartRewarded},
    };
    return engine::CallByName(*this, kOperations, method, args);
}

}  // namespace MarquilGames
