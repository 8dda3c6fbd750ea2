#include "content/ads_setup.h"

#include "ads/ad_initialize.h"
#include "ads/ads_manager.h"
#include "engine/core/world.h"
#include "engine/platform/house/house_ads.h"
#include "engine/platform/services.h"

namespace hop::content {

namespace {

// Our house units, in AdMob's form; the house network serves them. A store build authors
// the units its AdMob account issued.
constexpr const char* kBannerUnit = "ca-app-pub-0000000000000000/1000000001";
constexpr const char* kInterstitialUnit = "ca-app-pub-0000000000000000/1000000002";
constexpr const char* kRewardedUnit = "ca-app-pub-0000000000000000/1000000003";

const engine::Template kAdsManager{"AdsManager", [](engine::World& w) {
    engine::SceneObject* o = w.CreateObject("AdsManager");
    // The platform's ad SDKs where it has them; otherwise our own network serves both, on
    // the manager's object, so it lives and goes with the live manager.
    const engine::AdNetworks* sdks = engine::FindAdNetworks(w);
    auto* house = sdks ? nullptr : o->AddComponent<engine::HouseAds>();
    auto* ads = o->AddComponent<MarquilGames::AdsManager>();
    ads->admob = sdks ? sdks->admob : house->network;
    ads->chartboost = sdks ? sdks->chartboost : house->network;
    ads->rewardCoins = 50;
    ads->rewardCooldown = 0.3f;
    return o;
}};

const engine::Template kAdInitialize{"adInitialize", [](engine::World& w) {
    engine::SceneObject* o = w.CreateObject("adInitialize");
    auto* init = o->AddComponent<MarquilGames::adInitialize>();
    init->BannerId = kBannerUnit;
    init->InterstitialId = kInterstitialUnit;
    init->admobRewardedVideo = kRewardedUnit;
    return o;
}};

}  // namespace

void AddAdsManager(engine::World& world) {
    world.Instantiate(kAdsManager, {}, {});
    world.Instantiate(kAdInitialize, {}, {});
}

}  // namespace hop::content
