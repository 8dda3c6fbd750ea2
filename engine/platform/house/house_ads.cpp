/*
 * Plays the part of two ad networks with timers instead of a server, and puts their ads on screen.
 * A load request starts a countdown in a Slot; Tick runs it down and Complete turns it into a held
 * ad or a failure. Showing a held ad spends it and makes a Card, which Present puts up or queues.
 * Tick opens and ages that card, and Dismiss takes it down and raises the closing and reward
 * events. The component at the end drives this each frame: input only notes a wish to close,
 * Update acts on it and ticks, LateUpdate draws the outcome.
 */
#include "engine/platform/house/house_ads.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace engine {

namespace {
// Frame times summed in doubles still land a hair either side of a whole second.
constexpr double kEpsilon = 1e-6;
constexpr std::string_view kNoFill = "No fill.";
}  // namespace

std::string_view AdNetworkName(AdNetwork network) { return network == AdNetwork::AdMob ? "admob" : "chartboost"; }

std::string_view AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
    }
    // Reached only by a value outside the enum, since the switch covers each kind.
    return "?";
}

/// One loadable ad: its load in flight, or the ad it holds.
struct HouseAdNetwork::Slot {
    AdNetwork network;
    AdKind kind;
    // The AdMob unit, or the Chartboost location.
    std::string unit;
    // Independent of `loaded`: an AdMob ad may be loaded again while one is held, and the held one
    // can still be shown meanwhile.
    bool loading = false;
    bool loaded = false;
    // Seconds to go; means something only while `loading` is set.
    double loadLeft = 0;
    bool filled = false;  // decided when the load starts
    // Who hears about the load's end (AdMob objects); null for Chartboost.
    Event<>* onLoaded = nullptr;
    Event<std::string_view>* onFailed = nullptr;
};

// Draws nothing itself: it keeps flags, and FirstVisible picks the banner to draw from them. Show
// may come before the load ends; the strip then appears once the slot is loaded.
class HouseAdNetwork::Banner final : public AdBanner {
public:
    Banner(HouseAdNetwork& net, std::string_view unit, AdPosition where) : position(where), net_(net) {
        // The event pointers stay null, so a banner's load ends without an event.
        slot.network = AdNetwork::AdMob;
        slot.kind = AdKind::Banner;
        slot.unit = unit;
    }
    void LoadAd(const AdRequest&) override {
        net_.Record(AdNetwork::AdMob, AdKind::Banner, "load", slot.unit);
        if (!destroyed) net_.StartLoad(slot);
    }
    void Show() override {
        net_.Record(AdNetwork::AdMob, AdKind::Banner, "show", slot.unit);
        if (!destroyed) shown = true;
    }
    void Hide() override {
        net_.Record(AdNetwork::AdMob, AdKind::Banner, "hide", slot.unit);
        shown = false;
    }
    // The object itself stays in banners_, so the game's reference remains valid; later loads and
    // shows are recorded and otherwise ignored.
    void Destroy() override {
        net_.Record(AdNetwork::AdMob, AdKind::Banner, "destroy", slot.unit);
        destroyed = true;
        shown = false;
        // Drops a load in flight as well, since Tick counts down only slots that are loading.
        slot.loading = slot.loaded = false;
    }

    Slot slot;
    AdPosition position;
    bool shown = false;
    bool destroyed = false;

private:
    HouseAdNetwork& net_;
};

// An interstitial that can be loaded again and again; each show uses up the ad it holds.
class HouseAdNetwork::Interstitial final : public AdInterstitial {
public:
    Interstitial(HouseAdNetwork& net, std::string_view unit) : net_(net) {
        slot.network = AdNetwork::AdMob;
        slot.kind = AdKind::Interstitial;
        slot.unit = unit;
        // The slot points at events of this same object, so the object must not move;
        // interstitials_ holds it by unique_ptr for that.
        slot.onLoaded = &OnAdLoaded;
        slot.onFailed = &OnAdFailedToLoad;
    }
    void LoadAd(const AdRequest&) override {
        net_.Record(AdNetwork::AdMob, AdKind::Interstitial, "load", slot.unit);
        net_.StartLoad(slot);
    }
    bool IsLoaded() const override { return slot.loaded; }
    void Show() override {
        net_.Record(AdNetwork::AdMob, AdKind::Interstitial, "show", slot.unit);
        // With no ad held, the call leaves its record and nothing else: no card and no event.
        if (!slot.loaded) return;
        // Spent at once, even if the card has to queue, so one load can't give two shows.
        slot.loaded = false;
        Card card{AdNetwork::AdMob, AdKind::Interstitial, slot.unit};
        // Lets Dismiss raise OnAdClosed on the very object that was shown.
        card.interstitial = this;
        net_.Present(std::move(card));
    }

    Slot slot;

private:
    HouseAdNetwork& net_;
};

// One object for all rewarded AdMob units: its slot takes the unit of the latest load request, and
// its events serve them all.
class HouseAdNetwork::Rewarded final : public AdRewardedVideo {
public:
    explicit Rewarded(HouseAdNetwork& net) : net_(net) {
        slot.network = AdNetwork::AdMob;
        slot.kind = AdKind::Rewarded;
        slot.onLoaded = &OnAdLoaded;
        slot.onFailed = &OnAdFailedToLoad;
    }
    void LoadAd(const AdRequest&, std::string_view adUnitId) override {
        net_.Record(AdNetwork::AdMob, AdKind::Rewarded, "load", adUnitId);
        if (slot.loaded && slot.unit != adUnitId) slot.loaded = false;  // a different unit's ad
        slot.unit = adUnitId;
        net_.StartLoad(slot);
    }
    bool IsLoaded() const override { return slot.loaded; }
    void Show() override {
        net_.Record(AdNetwork::AdMob, AdKind::Rewarded, "show", slot.unit);
        if (!slot.loaded) return;
        slot.loaded = false;
        Card card{AdNetwork::AdMob, AdKind::Rewarded, slot.unit};
        card.rewarded = this;
        net_.Present(std::move(card));
    }

    Slot slot;

private:
    HouseAdNetwork& net_;
};

HouseAdNetwork::HouseAdNetwork(HouseAdSettings settings) : settings_(std::move(settings)) {
    // Indexed by the enum values, network first: [0][2] is AdMob rewarded, [1][1] Chartboost
    // interstitial. Reordering either enum would break this loop and the line after it.
    for (int k = 0; k < 3; ++k) {
        fills_[0][k] = settings_.admobFills;
        fills_[1][k] = settings_.chartboostFills;
    }
    fills_[1][0] = false;  // Chartboost has no banner
}

// Defaulted here because the unique_ptr members need the full Slot, Banner, Interstitial and
// Rewarded types, which the header only declares.
HouseAdNetwork::~HouseAdNetwork() = default;

// Gives lines such as "admob banner load <unit>". An empty unit adds no trailing space: a rewarded
// show before any load is just "admob rewarded show".
void HouseAdNetwork::Record(AdNetwork network, AdKind kind, std::string_view op, std::string_view unit) {
    std::string line;
    line.append(AdNetworkName(network)).append(" ").append(AdKindName(kind)).append(" ").append(op);
    if (!unit.empty()) line.append(" ").append(unit);
    calls_.push_back(std::move(line));
}

double HouseAdNetwork::LoadSeconds(AdNetwork network) const {
    // A negative setting counts as 0. Even then the load ends in the next Tick and not inside the
    // call that asked for it.
    return std::max(0.0, static_cast<double>(network == AdNetwork::AdMob ? settings_.admobLoadSeconds
                                                                         : settings_.chartboostLoadSeconds));
}

void HouseAdNetwork::StartLoad(Slot& slot) {
    // A second load while one is in flight rides on the first.
    if (slot.loading) return;
    slot.loading = true;
    slot.loadLeft = LoadSeconds(slot.network);
    slot.filled = Fills(slot.network, slot.kind);
}

bool HouseAdNetwork::SetFills(AdNetwork network, AdKind kind, bool fills) {
    // Keeps the table entry at the false the constructor gave it.
    if (network == AdNetwork::Chartboost && kind == AdKind::Banner) return false;
    fills_[static_cast<int>(network)][static_cast<int>(kind)] = fills;
    // The switch holds for the load in flight too: it has not been answered yet.
    auto apply = [&](Slot& s) {
        // Idle slots are passed over, as their next StartLoad sets `filled` afresh; an ad already
        // held stays held.
        if (s.network == network && s.kind == kind && s.loading) s.filled = fills;
    };
    for (auto& b : banners_) apply(b->slot);
    for (auto& i : interstitials_) apply(i->slot);
    if (rewarded_) apply(rewarded_->slot);
    for (auto& s : chartboost_) apply(*s);
    return true;
}

bool HouseAdNetwork::Fills(AdNetwork network, AdKind kind) const {
    return fills_[static_cast<int>(network)][static_cast<int>(kind)];
}

// --- AdMob ---------------------------------------------------------------------------

AdBanner& HouseAdNetwork::CreateBanner(std::string_view adUnitId, AdSize, AdPosition position) {
    Record(AdNetwork::AdMob, AdKind::Banner, "create", adUnitId);
    // Held by pointer, so the reference handed out survives the vector's growth.
    banners_.push_back(std::make_unique<Banner>(*this, adUnitId, position));
    return *banners_.back();
}

AdInterstitial& HouseAdNetwork::CreateInterstitial(std::string_view adUnitId) {
    Record(AdNetwork::AdMob, AdKind::Interstitial, "create", adUnitId);
    interstitials_.push_back(std::make_unique<Interstitial>(*this, adUnitId));
    return *interstitials_.back();
}

// Made on first use and the same object from then on, so handlers attached to it last from ad to
// ad. Unlike the two Create calls, this one isn't recorded.
AdRewardedVideo& HouseAdNetwork::RewardBasedVideo() {
    if (!rewarded_) rewarded_ = std::make_unique<Rewarded>(*this);
    return *rewarded_;
}

namespace {
// Of several banners that could be seen, the one created first wins; the next shows only when that
// one is hidden or destroyed. BannerVisible and BannerPosition share the rule, so both speak of
// the same banner.
template <class Banners>
auto FirstVisible(const Banners& banners) {
    return std::find_if(banners.begin(), banners.end(),
                        [](const auto& b) { return b->shown && b->slot.loaded && !b->destroyed; });
}
}  // namespace

bool HouseAdNetwork::BannerVisible() const { return FirstVisible(banners_) != banners_.end(); }

AdPosition HouseAdNetwork::BannerPosition() const {
    const auto visible = FirstVisible(banners_);
    return visible == banners_.end() ? AdPosition::Top : (*visible)->position;
}

// --- Chartboost ----------------------------------------------------------------------

HouseAdNetwork::Slot& HouseAdNetwork::ChartboostSlot(AdKind kind, std::string_view location) {
    for (auto& s : chartboost_) {
        if (s->kind == kind && s->unit == location) return *s;
    }
    auto slot = std::make_unique<Slot>();
    slot->network = AdNetwork::Chartboost;
    slot->kind = kind;
    slot->unit = location;
    chartboost_.push_back(std::move(slot));
    return *chartboost_.back();
}

// Makes no slot, unlike ChartboostSlot: asking about an unknown location gives null, and the Has
// calls answer false.
const HouseAdNetwork::Slot* HouseAdNetwork::FindChartboostSlot(AdKind kind, std::string_view location) const {
    for (const auto& s : chartboost_) {
        if (s->kind == kind && s->unit == location) return s.get();
    }
    return nullptr;
}

void HouseAdNetwork::CacheInterstitial(std::string_view location) {
    Record(AdNetwork::Chartboost, AdKind::Interstitial, "cache", location);
    Slot& s = ChartboostSlot(AdKind::Interstitial, location);
    // With an ad already held, caching again does nothing, where an AdMob LoadAd would start a new
    // load.
    if (!s.loaded) StartLoad(s);
}

bool HouseAdNetwork::HasInterstitial(std::string_view location) const {
    const Slot* s = FindChartboostSlot(AdKind::Interstitial, location);
    return s && s->loaded;
}

void HouseAdNetwork::ShowInterstitial(std::string_view location) {
    Record(AdNetwork::Chartboost, AdKind::Interstitial, "show", location);
    Slot& s = ChartboostSlot(AdKind::Interstitial, location);
    if (!s.loaded) return;
    s.loaded = false;
    // The card carries no object to report to, and Dismiss raises no event for a Chartboost
    // interstitial.
    Present(Card{AdNetwork::Chartboost, AdKind::Interstitial, std::string(location)});
}

void HouseAdNetwork::CacheRewardedVideo(std::string_view location) {
    Record(AdNetwork::Chartboost, AdKind::Rewarded, "cache", location);
    Slot& s = ChartboostSlot(AdKind::Rewarded, location);
    if (!s.loaded) StartLoad(s);
}

bool HouseAdNetwork::HasRewardedVideo(std::string_view location) const {
    const Slot* s = FindChartboostSlot(AdKind::Rewarded, location);
    return s && s->loaded;
}

void HouseAdNetwork::ShowRewardedVideo(std::string_view location) {
    Record(AdNetwork::Chartboost, AdKind::Rewarded, "show", location);
    Slot& s = ChartboostSlot(AdKind::Rewarded, location);
    if (!s.loaded) return;
    s.loaded = false;
    Present(Card{AdNetwork::Chartboost, AdKind::Rewarded, std::string(location)});
}

// --- the card ------------------------------------------------------------------------

void HouseAdNetwork::Present(Card card) {
    // One card at a time: a show asked for meanwhile waits its turn.
    if (card_) {
        // First come, first shown. A waiting card doesn't age, because Tick advances only card_.
        queue_.push_back(std::move(card));
        return;
    }
    card_ = std::make_unique<Card>(std::move(card));
}

double HouseAdNetwork::TimeLeft(const Card& card) const {
    const double until =
        card.kind == AdKind::Rewarded ? settings_.rewardedSeconds : settings_.interstitialClosableAfter;
    const double left = until - card.elapsed;
    // Anything from a millionth of a second down, negatives included, becomes exactly 0, so
    // callers can compare with == 0. With a limit of 5, 1.25 elapsed leaves 3.75.
    return left <= kEpsilon ? 0 : left;
}

AdCard HouseAdNetwork::Describe(const Card& card) const {
    AdCard out;
    out.network = card.network;
    out.kind = card.kind;
    out.unit = card.unit;
    out.elapsed = card.elapsed;
    out.timeLeft = TimeLeft(card);
    // A rewarded card can be closed from the start, at the price of its reward.
    out.closable = card.kind == AdKind::Rewarded || out.timeLeft == 0;
    return out;
}

std::optional<AdCard> HouseAdNetwork::OnScreen() const {
    if (!card_) return std::nullopt;
    return Describe(*card_);
}

AdCardLook HouseAdNetwork::CardLook() const {
    AdCardLook look;
    if (!card_) return look;
    const double left = TimeLeft(*card_);
    look.rewarded = card_->kind == AdKind::Rewarded;
    look.fromFallbackNetwork = card_->network == AdNetwork::Chartboost;
    // Rounded up, so the count reaches 0 only when the time is over: 1.5 left reads 2, and 0.2
    // reads 1.
    look.secondsLeft = static_cast<int>(std::ceil(left));
    look.closable = look.rewarded || left == 0;
    return look;
}

void HouseAdNetwork::Dismiss(bool rewarded) {
    if (!card_) return;
    Card card = std::move(*card_);
    card_.reset();
    // The next card moves up before any handler runs, so an ad shown from a handler goes behind
    // those already waiting. Its opening events are left to Tick.
    if (!queue_.empty()) {
        card_ = std::make_unique<Card>(std::move(queue_.front()));
        queue_.pop_front();
    }
    // The card is down before anyone hears of it, so a handler may show the next ad.
    if (card.kind == AdKind::Rewarded) {
        if (card.network == AdNetwork::AdMob && card.rewarded) {
            // The reward comes before the close, so a close handler can already know whether it
            // was granted.
            if (rewarded) card.rewarded->OnAdRewarded.Raise(settings_.rewardType, settings_.rewardAmount);
            card.rewarded->OnAdClosed.Raise();
        } else if (card.network == AdNetwork::Chartboost && rewarded) {
            DidCompleteRewardedVideo.Raise(card.unit, settings_.chartboostReward);
        }
    } else if (card.network == AdNetwork::AdMob && card.interstitial) {
        card.interstitial->OnAdClosed.Raise();
    }
}

bool HouseAdNetwork::Finish() {
    if (!card_) return false;
    calls_.push_back("player finish");
    // Doesn't wait for the countdown or ask whether the card is closable; only a rewarded card has
    // something to grant.
    Dismiss(card_->kind == AdKind::Rewarded);
    return true;
}

bool HouseAdNetwork::Close() {
    if (!card_) return false;
    // Asks the same look that the view draws, so the two agree on when closing is allowed. A
    // refused close isn't recorded.
    if (!CardLook().closable) return false;
    calls_.push_back("player close");
    Dismiss(false);
    return true;
}

void HouseAdNetwork::Complete(Slot& slot) {
    // Cleared before the events: StartLoad would otherwise turn away a handler that loads again.
    slot.loading = false;
    slot.loaded = slot.loaded || slot.filled;  // a failed reload leaves a held ad alone
    // Goes by this load's result and not by `loaded`: a failed reload reports failure even though
    // the older ad is still held.
    if (slot.filled) {
        if (slot.onLoaded) slot.onLoaded->Raise();
    } else if (slot.onFailed) {
        slot.onFailed->Raise(kNoFill);
    }
}

void HouseAdNetwork::Tick(double dt) {
    // Loads first, gathered before any event runs: a handler may start another load.
    std::vector<Slot*> done;
    auto advance = [&](Slot& s) {
        if (!s.loading) return;
        s.loadLeft -= dt;
        if (s.loadLeft <= kEpsilon) done.push_back(&s);
    };
    for (auto& b : banners_) advance(b->slot);
    for (auto& i : interstitials_) advance(i->slot);
    if (rewarded_) advance(rewarded_->slot);
    for (auto& s : chartboost_) advance(*s);
    // The pointers stay good if a handler creates ads or caches new locations, as growing the
    // vectors doesn't move the slots. A load started here begins its countdown in the next Tick.
    for (Slot* s : done) Complete(*s);

    // Looked at after the loads, so an ad shown from a load handler opens in this same Tick.
    if (!card_) return;
    if (!card_->announced) {
        // The card went up since the last frame: it opens now and counts from here.
        card_->announced = true;
        if (card_->rewarded) {
            // Kept aside because an OnAdOpening handler may end the card, after which card_ is
            // empty or another card.
            Rewarded* video = card_->rewarded;
            video->OnAdOpening.Raise();
            video->OnAdStarted.Raise();
        }
        // This frame's dt isn't counted. With steps of 0.5 s and a 5 s reward, the first Tick
        // opens the card and the eleventh ends it.
        return;
    }
    card_->elapsed += dt;
    // Only a rewarded card ends by itself; an interstitial stays until Close or Finish.
    if (card_->kind == AdKind::Rewarded && card_->elapsed + kEpsilon >= settings_.rewardedSeconds) Dismiss(true);
}

// --- the component -------------------------------------------------------------------

HouseAds::HouseAds() : network(std::make_shared<HouseAdNetwork>()) {}

// The first house network to come takes the screen; a later copy of the ads manager that
// is about to destroy itself must not take it away.
void HouseAds::OnEnable() { GetInput().ClaimModal(this); }

void HouseAds::OnDisable() {
    GetInput().ReleaseModal(this);
    // A press or a wish to close from before the disabling must not act on a card after the next
    // enabling.
    pressOnCard_ = pressOnClose_ = closeAsked_ = false;
}

bool HouseAds::Showing() const { return network && network->CardOnScreen(); }

void HouseAds::TakeInput(const PointerFrame& frame) {
    const AdCardLook look = network->CardLook();
    const Vec2 at{frame.x, frame.y};
    // Down is handled before up, so a tap that begins and ends within one frame still counts.
    if (frame.down) {
        pressOnCard_ = true;  // the shade covers the whole screen
        pressOnClose_ = card_.CloseButtonRect().Contains(at);
    }
    if (frame.up) {
        // A tap: pressed and released on the close button, or anywhere on an interstitial
        // that may be closed (its words say "Tap to close").
        const bool onClose = pressOnClose_ && card_.CloseButtonRect().Contains(at);
        // A tap elsewhere is refused on a rewarded card: it is closable from the start, and a
        // stray tap would cost the player the reward.
        if (look.closable && (onClose || (pressOnCard_ && !look.rewarded))) closeAsked_ = true;
        pressOnCard_ = pressOnClose_ = false;
    }
    // A phone's back key closes a full-screen ad that shows its close button.
    if (frame.back && look.closable) closeAsked_ = true;
}

void HouseAds::Update() {
    if (!network) return;
    GetInput().ClaimModal(this);  // once the one before it has gone
    // Closing comes before the Tick, so a queued card that moves up is opened in this frame. The
    // wish is used once; a refused one isn't kept.
    if (closeAsked_) {
        closeAsked_ = false;
        network->Close();
    }
    network->Tick(GetWorld().Time().unscaledDeltaTime);
}

// After every Update: a card shown by a tap in this frame is drawn in this frame. Each view
// is built when it first shows.
void HouseAds::LateUpdate() {
    if (!network) return;
    const bool card = network->CardOnScreen();
    if (card) {
        if (!card_.Built()) card_.Build(GetWorld(), Object());
        card_.Show(network->CardLook());
    } else {
        card_.Hide();
    }
    // A full-screen ad covers the banner too, as it does on a phone.
    if (network->BannerVisible() && !card) {
        if (!banner_.Built()) banner_.Build(GetWorld(), Object());
        banner_.Show(network->BannerPosition());
    } else {
        banner_.Hide();
    }
}

void HouseAds::Inspect(FieldWriter& w) const {
    if (!network) return;
    std::optional<AdCard> card = network->OnScreen();
    w.Field("onScreen", card.has_value());
    if (card) {
        w.Field("network", AdNetworkName(card->network));
        w.Field("kind", AdKindName(card->kind));
        w.Field("unit", card->unit);
        w.Field("timeLeft", card->timeLeft);
        w.Field("closable", card->closable);
    }
    w.Field("queued", static_cast<int>(network->Queued()));
    // Stays true while a card hides the strip, since that is LateUpdate's doing and not the
    // network's state.
    w.Field("bannerVisible", network->BannerVisible());
}

// True says that the method is known, not that it did anything: "Close" on a card that can't be
// closed yet gives true too.
bool HouseAds::Call(std::string_view method, const CallArgs& args) {
    if (!network) return false;
    if (method == "Finish") {
        args.Expect(0);
        network->Finish();
        return true;
    }
    if (method == "Close") {
        args.Expect(0);
        network->Close();
        return true;
    }
    return false;
}

}  // namespace engine
