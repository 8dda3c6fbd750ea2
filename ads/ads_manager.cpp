/*
 * Runs the banner, interstitial and rewarded video ads over AdMob, with Chartboost as a fallback,
 * and pays out the reward when a video completes. The init and request methods create or fetch the
 * ad objects and start loading; network events then come back to the handlers, which show a
 * deferred ad, load the next one or grant a reward. The entry points for coins, songs and revival
 * record the purpose in rewarded_int before showing a video, because the completion event does not
 * say what it was for. Handlers are registered with the networks by object pointer, so they must
 * be removed before the manager goes away.
 */
#include "ads/ads_manager.h"

#include <climits>
#include <cmath>

#include "engine/core/number_text.h"
#include "engine/core/persistent_instance.h"
#include "engine/core/world.h"
#include "engine/storage/stored_settings.h"
#include "run/game_manager.h"

namespace MarquilGames {

namespace {
// These keys address values in the stored settings, so renaming one would leave what is already
// stored under the old name unread.
constexpr const char* kCoinsKey = "MARQUIL_COINS";
constexpr const char* kGetRewardKey = "GetReward";
constexpr const char* kSongForVideoKey = "songselectedforvideo";
// Caching, availability checks and showing must all use the same location, or a cached ad would
// not be found when it is asked for.
constexpr std::string_view kChartboostLocation = engine::ChartboostAds::kDefaultLocation;

// The amount as a double prints: shortest form, "10" rather than "10.000000".
std::string AmountText(double amount) {
    // Whole amounts print as integers: 10.0 equals its floor and gives "10". The bound keeps the
    // cast within long long, and also keeps infinity out of it.
    if (amount == std::floor(amount) && std::fabs(amount) < 1e15) return engine::IntText(static_cast<long long>(amount));
    // 0.5 survives narrowing to float unchanged and is printed here. 0.1 does not, so it falls
    // through to 17 digits, which are enough to tell any two doubles apart.
    if (static_cast<double>(static_cast<float>(amount)) == amount) return engine::FloatText(static_cast<float>(amount));
    return engine::GeneralText(amount, 17);
}
}  // namespace

AdsManager* AdsManager::Instance(engine::World& world) {
    if (_instance) return _instance;
    // A scene still being built reads as inactive until its hooks run, so look at the
    // objects' own flags: the first manager that is, or is about to be, active.
    AdsManager* found = nullptr;
    world.ForEachObject([&](engine::SceneObject& o) {
        // The walk goes on over the remaining objects after a hit, so this test is what makes the
        // first match win.
        if (found || o.IsDestroyed()) return;
        AdsManager* ads = o.GetComponent<AdsManager>();
        if (!ads) return;
        // Starts at the object itself and climbs to the root; a single switched-off ancestor rules
        // the manager out.
        for (const engine::Transform* t = &o.GetTransform(); t; t = t->Parent()) {
            if (!t->Object().ActiveSelf()) return;
        }
        found = ads;
    });
    if (found) {
        // Recording it here makes the answer independent of whether this manager's Awake has run
        // before the caller's.
        _instance = found;
        world.DontDestroyOnLoad(&found->Object());
    }
    return _instance;
}

// The slot may already hold this very object, when Instance() found it before its Awake ran.
void AdsManager::Awake() { engine::ClaimPersistentInstance(_instance, *this); }

void AdsManager::Start() {
    if (!chartboost) {
        Log(ads_log::kNoChartboost, "AdsManager: no Chartboost network; the fallback is off.");
        return;
    }
    // Fetched ahead of time because ShowChartBoostInterstitial shows an ad only if one is already
    // cached.
    chartboost->CacheInterstitial(kChartboostLocation);
    // The flag keeps the handler registered once, and tells DetachHandlers whether there is
    // anything to remove.
    if (!chartboostHandlerAttached_) {
        chartboost->DidCompleteRewardedVideo.Add<&AdsManager::RewardedComplete>(this);
        chartboostHandlerAttached_ = true;
    }
    chartboost->CacheRewardedVideo(kChartboostLocation);
}

// Handlers go first, so that no network event can reach this object once it is destroyed.
void AdsManager::OnDestroy() {
    DetachHandlers();
    engine::ReleaseInstance(_instance, *this);
}

void AdsManager::DetachHandlers() {
    // The network may outlive us (it is shared): leave nothing of ours behind in it.
    if (interstitial) {
        interstitial->OnAdClosed.Remove<&AdsManager::admobClosed>(this);
        interstitial->OnAdLoaded.Remove<&AdsManager::HandleInterstitialLoaded>(this);
    }
    // The pointer alone does not prove that the handlers are attached; the flag does, and clearing
    // it makes a second call harmless.
    if (rewardBasedVideo && rewardedHandlersAttached_) {
        rewardBasedVideo->OnAdLoaded.Remove<&AdsManager::HandleRewardBasedVideoLoaded>(this);
        rewardBasedVideo->OnAdFailedToLoad.Remove<&AdsManager::HandleRewardBasedVideoFailedToLoad>(this);
        rewardBasedVideo->OnAdOpening.Remove<&AdsManager::HandleRewardBasedVideoOpened>(this);
        rewardBasedVideo->OnAdStarted.Remove<&AdsManager::HandleRewardBasedVideoStarted>(this);
        rewardBasedVideo->OnAdRewarded.Remove<&AdsManager::HandleRewardBasedVideoRewarded>(this);
        rewardBasedVideo->OnAdClosed.Remove<&AdsManager::HandleRewardBasedVideoClosed>(this);
        rewardedHandlersAttached_ = false;
    }
    if (chartboost && chartboostHandlerAttached_) {
        chartboost->DidCompleteRewardedVideo.Remove<&AdsManager::RewardedComplete>(this);
        chartboostHandlerAttached_ = false;
    }
}

// --- banner --------------------------------------------------------------------------

void AdsManager::initAdmobBanner(const std::string& admobID) {
    if (!admob) {
        Log(ads_log::kBannerNoNetwork, "AdsManager: no AdMob network; no banner.");
        return;
    }
    if (admobID.empty()) {
        Log(ads_log::kBannerNoUnit, "AdsManager: the banner unit id is empty; no banner.");
        return;
    }
    if (bannerView) bannerView->Destroy();  // a second init replaces the first banner
    // Only the address of the returned reference is kept. This class never deletes a banner
    // itself; it calls Destroy on the old one when replacing it.
    bannerView = &admob->CreateBanner(admobID, engine::AdSize::Banner, engine::AdPosition::Top);
    bannerView->LoadAd(createAdRequest());
}

// Before a successful initAdmobBanner there is no banner, and both showing and hiding do nothing.
void AdsManager::showBanner() {
    if (bannerView) bannerView->Show();
}

void AdsManager::hideBanner() {
    if (bannerView) bannerView->Hide();
}

// --- interstitials -------------------------------------------------------------------

void AdsManager::initAdmobInterstitial(const std::string& interstitialID) {
    if (!admob) {
        Log(ads_log::kInterstitialNoNetwork, "AdsManager: no AdMob network; no interstitial.");
        return;
    }
    if (interstitialID.empty()) {
        Log(ads_log::kInterstitialNoUnit, "AdsManager: the interstitial unit id is empty; no interstitial.");
        return;
    }
    if (interstitial) {
        // A second init: the old one no longer reports to us.
        interstitial->OnAdClosed.Remove<&AdsManager::admobClosed>(this);
        interstitial->OnAdLoaded.Remove<&AdsManager::HandleInterstitialLoaded>(this);
    }
    interstitial = &admob->CreateInterstitial(interstitialID);
    interstitial->LoadAd(createAdRequest());
    // Each init creates a new interstitial, so the handlers are added every time. The rewarded
    // video is one shared object and needs a flag instead.
    interstitial->OnAdClosed.Add<&AdsManager::admobClosed>(this);
    interstitial->OnAdLoaded.Add<&AdsManager::HandleInterstitialLoaded>(this);
    // A failed load is not listened to: an empty network is ordinary and says nothing here;
    // the next show asks again.
}

void AdsManager::ShowPriorityInterstitial() {
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
        return;
    }
    // Raised before the request, so that the load event finds it set however soon it arrives.
    showAdmobInsterstitial = true;
    ShowChartBoostInterstitial();
    requestInterstitial();
}

// Unlike ShowPriorityInterstitial, this does not turn to Chartboost. If nothing is loaded the wish
// stays pending until an interstitial loads or HideAdmobInterstitial withdraws it.
void AdsManager::ShowInterstitial() {
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
        return;
    }
    showAdmobInsterstitial = true;
    requestInterstitial();
}

// Only withdraws the wish for a deferred ad; one already on screen is not touched, and a load in
// progress continues.
void AdsManager::HideAdmobInterstitial() { showAdmobInsterstitial = false; }

void AdsManager::requestInterstitial() {
    if (interstitial) interstitial->LoadAd(createAdRequest());
}

// A load that nobody is waiting for just leaves the ad ready for the next show. The flag is
// cleared before showing, so one wish yields one ad.
void AdsManager::HandleInterstitialLoaded() {
    if (!showAdmobInsterstitial) return;
    showAdmobInsterstitial = false;
    if (interstitial) interstitial->Show();
}

// Loads the replacement as soon as the ad closes. With no wish pending, HandleInterstitialLoaded
// keeps it in reserve rather than showing it straight away.
void AdsManager::admobClosed() {
    Log(ads_log::kInterstitialClosed, "interstitial closed.");
    requestInterstitial();
}

void AdsManager::ShowChartBoostInterstitial() {
    // Covers both a missing network and an empty cache; the caller is not told that nothing was
    // shown.
    if (!chartboost || !chartboost->HasInterstitial(kChartboostLocation)) return;
    chartboost->ShowInterstitial(kChartboostLocation);
    // The cached ad is used up; without a new one the fallback would be dead from now on.
    chartboost->CacheInterstitial(kChartboostLocation);
}

// --- rewarded videos -----------------------------------------------------------------

void AdsManager::ShowRewardedVideoForCoins() {
    // Must be set before the video is shown, since GiveReward reads it when the completion
    // arrives.
    rewarded_int = 1;
    ShowProirityRewardedVideo();
}

void AdsManager::ShowRewardedVideoToUnlockSongs() {
    rewarded_int = 2;
    ShowProirityRewardedVideo();
}

void AdsManager::ShowRewardedVideoForRevive() {
    rewarded_int = 3;
    ShowProirityRewardedVideo();
}

// AdMob goes first. If it has nothing loaded, Chartboost gets its chance and AdMob is asked to
// load for next time. The log line is about AdMob, so it appears even when Chartboost did show a
// video.
void AdsManager::ShowProirityRewardedVideo() {
    if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) {
        rewardBasedVideo->Show();
        return;
    }
    ShowChartBoostRewarded();
    // The id is empty if no request was ever accepted; the request then only logs and returns.
    RequestRewardBasedVideo(rewardedVideoID);
    Log(ads_log::kRewardedNotReady, "Reward based video ad is not ready yet.");
}

void AdsManager::RequestRewardBasedVideo(const std::string& rewardedID) {
    if (!admob) {
        Log(ads_log::kRewardedNoNetwork, "AdsManager: no AdMob network; no rewarded video.");
        return;
    }
    if (rewardedID.empty()) {
        Log(ads_log::kRewardedNoUnit, "AdsManager: the rewarded video unit id is empty; no rewarded video.");
        return;
    }
    // The reloads pass rewardedVideoID itself as the argument, so this can be a self-assignment,
    // which std::string handles. An empty id never gets this far and so cannot overwrite a good
    // one.
    rewardedVideoID = rewardedID;
    rewardBasedVideo = &admob->RewardBasedVideo();
    // Once: the object is shared and reloaded often; each event must reach us once.
    if (!rewardedHandlersAttached_) {
        rewardBasedVideo->OnAdLoaded.Add<&AdsManager::HandleRewardBasedVideoLoaded>(this);
        rewardBasedVideo->OnAdFailedToLoad.Add<&AdsManager::HandleRewardBasedVideoFailedToLoad>(this);
        rewardBasedVideo->OnAdOpening.Add<&AdsManager::HandleRewardBasedVideoOpened>(this);
        rewardBasedVideo->OnAdStarted.Add<&AdsManager::HandleRewardBasedVideoStarted>(this);
        rewardBasedVideo->OnAdRewarded.Add<&AdsManager::HandleRewardBasedVideoRewarded>(this);
        rewardBasedVideo->OnAdClosed.Add<&AdsManager::HandleRewardBasedVideoClosed>(this);
        rewardedHandlersAttached_ = true;
    }
    // Comes after the handlers are attached, so that the outcome of even the first load is heard.
    rewardBasedVideo->LoadAd(createAdRequest(), rewardedID);
}

void AdsManager::ShowChartBoostRewarded() {
    if (!chartboost || !chartboost->HasRewardedVideo(kChartboostLocation)) return;
    chartboost->ShowRewardedVideo(kChartboostLocation);
    // Refills the cache after use, since the check above lets nothing through without a cached
    // video.
    chartboost->CacheRewardedVideo(kChartboostLocation);
}

void AdsManager::HandleRewardBasedVideoLoaded() {
    Log(ads_log::kRewardedLoaded, "HandleRewardBasedVideoLoaded event received.");
}

// Only logs and does not retry, which avoids a tight loop of requests while no ad is available.
// The next attempt comes with the next show or explicit request.
void AdsManager::HandleRewardBasedVideoFailedToLoad(std::string_view message) {
    Log(ads_log::kRewardedLoadFailed,
        "HandleRewardBasedVideoFailedToLoad event received with message: " + std::string(message));
}

void AdsManager::HandleRewardBasedVideoOpened() {
    Log(ads_log::kRewardedOpened, "HandleRewardBasedVideoOpened event received");
}

void AdsManager::HandleRewardBasedVideoStarted() {
    Log(ads_log::kRewardedStarted, "HandleRewardBasedVideoStarted event received");
}

// The type and amount the network reports are only logged; what the player gets is decided by
// rewarded_int and rewardCoins.
void AdsManager::HandleRewardBasedVideoRewarded(std::string_view type, double amount) {
    GiveReward();
    Log(ads_log::kRewardedRewarded,
        "HandleRewardBasedVideoRewarded event received for " + AmountText(amount) + " " + std::string(type));
    Settings().SetString(kGetRewardKey, "true");
    // Saving last means that a coin total or song unlock written by GiveReward is included.
    Settings().Save();
}

// Reloads with the remembered id whether or not the video earned a reward, so that the next one
// can be ready in time.
void AdsManager::HandleRewardBasedVideoClosed() {
    Log(ads_log::kRewardedClosed, "HandleRewardBasedVideoClosed event received");
    RequestRewardBasedVideo(rewardedVideoID);
}

// Chartboost completions share GiveReward with AdMob, and therefore the same repeat window. The
// location and reward count play no part in the grant.
void AdsManager::RewardedComplete(std::string_view /*location*/, int /*reward*/) { GiveReward(); }

// --- the reward ----------------------------------------------------------------------

void AdsManager::GiveReward() {
    // The same completion can be reported twice; only the first within the window counts.
    if (!reward_ready) return;
    // Closed before anything is granted and reopened by ReadyAgainReward. With the default
    // cooldown of 0.3, a repeat arriving 0.1 after the first is dropped, while one at 0.4 counts
    // as a new reward.
    reward_ready = false;
    Invoke(&AdsManager::ReadyAgainReward, rewardCooldown);
    switch (rewarded_int) {
        case 1: {
            engine::StoredSettings& s = Settings();
            // Adding in long long avoids int overflow. With 2147483600 coins stored and a reward
            // of 50, the sum 2147483650 exceeds a 32-bit INT_MAX and is stored as 2147483647.
            long long coins = static_cast<long long>(s.GetInt(kCoinsKey, 0)) + rewardCoins;
            s.SetInt(kCoinsKey, static_cast<int>(coins > INT_MAX ? INT_MAX : coins));
            break;
        }
        case 2:
            GrantSong();
            break;
        case 3:
            GrantContinue();
            break;
        // Covers the initial 0: a video shown directly through ShowChartBoostRewarded, before any
        // purpose was chosen, grants nothing.
        default:
            break;
    }
}

void AdsManager::ReadyAgainReward() { reward_ready = true; }

// A listener takes over the unlock completely, so the stored settings are written here only when
// nobody is subscribed.
void AdsManager::GrantSong() {
    if (SongUnlockRewarded.Count() > 0) {
        SongUnlockRewarded.Raise();
        return;
    }
    // The menu went away while the video played: unlock the song it asked for anyway, so the
    // video the player watched is not lost; the menu shows it unlocked next time.
    engine::StoredSettings& s = Settings();
    // Checked separately because the default of 0 below would otherwise be taken for a real choice
    // and unlock song 0.
    if (!s.HasKey(kSongForVideoKey)) {
        Log(ads_log::kSongRewardNoSong, "AdsManager: song reward with no song chosen for the video; nothing unlocked.");
        return;
    }
    int song = s.GetInt(kSongForVideoKey, 0);
    // The unlock is a per-song key holding 1: song 7 is stored as "level7".
    s.SetInt("level" + std::to_string(song), 1);
    Log(ads_log::kSongRewardWithoutMenu, "AdsManager: song " + std::to_string(song) + " unlocked without the menu.");
}

// Looks at the run when the reward arrives, not when the video was requested, because the run may
// have ended or moved on in between.
void AdsManager::GrantContinue() {
    hop::GameManager* gm = hop::GameManager::Instance;
    if (!gm) {
        Log(ads_log::kContinueRewardNoRun, "AdsManager: continue reward with no run; nothing continued.");
        return;
    }
    // A continue only makes sense for a ball waiting to be revived.
    if (gm->GameState() != hop::GameState::Revive) {
        Log(ads_log::kContinueRewardWrongState, std::string("AdsManager: continue reward while the run is in ") +
                                                    hop::ToString(gm->GameState()) + "; nothing continued.");
        return;
    }
    gm->SetContinueGame();
}

// --- tools ---------------------------------------------------------------------------

void AdsManager::Inspect(engine::FieldWriter& w) const {
    w.Field("showAdmobInsterstitial", showAdmobInsterstitial);
    w.Field("rewardedVideoID", rewardedVideoID);
    w.Field("rewarded_int", rewarded_int);
    w.Field("reward_ready", reward_ready);
    // The loaded states are asked of the networks at the moment of inspection; a missing ad object
    // or network reads as false.
    w.Field("interstitialLoaded", interstitial && interstitial->IsLoaded());
    w.Field("rewardedLoaded", rewardBasedVideo && rewardBasedVideo->IsLoaded());
    w.Field("chartboostInterstitial", chartboost && chartboost->HasInterstitial(kChartboostLocation));
    w.Field("chartboostRewarded", chartboost && chartboost->HasRewardedVideo(kChartboostLocation));
}

bool AdsManager::Call(std::string_view method, const engine::CallArgs& args) {
    static constexpr engine::NamedOperation<AdsManager> kOperations[] = {
        {"showBanner", &AdsManager::showBanner},
        {"hideBanner", &AdsManager::hideBanner},
        {"ShowPriorityInterstitial", &AdsManager::ShowPriorityInterstitial},
        {"ShowInterstitial", &AdsManager::ShowInterstitial},
        {"ShowRewardedVideoForCoins", &AdsManager::ShowRewardedVideoForCoins},
        {"ShowRewardedVideoToUnlockSongs", &AdsManager::ShowRewardedVideoToUnlockSongs},
        {"ShowRewardedVideoForRevive", &AdsManager::ShowRewardedVideoForRevive},
        {"ShowChartBoostInterstitial", &AdsManager::ShowChartBoostInterstitial},
        {"ShowChartBoostRewarded", &AdsManager::ShowChartBoostRewarded},
        {"HideAdmobInterstitial", &AdsManager::HideAdmobInterstitial},
    };
    // Handled before the table because it takes an argument, while the operations listed there
    // take none. The init methods cannot be reached by name.
    if (method == "RequestRewardBasedVideo") {
        args.Expect(1);
        RequestRewardBasedVideo(args.String(0));
        return true;
    }
    return engine::CallByName(*this, kOperations, method, args);
}

}  // namespace MarquilGames
