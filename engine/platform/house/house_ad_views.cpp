/*
 * Builds and updates two ad views out of ordinary scene objects: a full-screen card with a
 * countdown and close button, and a banner strip at the top or bottom. Build must run first; until
 * then Show and Hide do nothing. Both views are built once and left inactive, and from then on are
 * only switched on, off or changed. Each remembers what it last showed, so a Show repeated every
 * frame with the same content costs almost nothing.
 */
#include "engine/platform/house/house_ad_views.h"

#include <charconv>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// Over every canvas of the game: the banner, then the card over the banner.
constexpr int kBannerSortOrder = 29000;
// Higher than the banner's order, so a card shown while the banner is up covers it.
constexpr int kCardSortOrder = 30000;

constexpr Color kShade{0.024f, 0.016f, 0.055f, 0.92f};
constexpr Color kPanel{0.133f, 0.102f, 0.251f, 1};
constexpr Color kRewardAccent{1.0f, 0.78f, 0.22f, 1};
constexpr Color kInterstitialAccent{0.27f, 0.62f, 1.0f, 1};
constexpr Color kCloseBack{1, 1, 1, 0.24f};
constexpr Color kBannerBack{0.96f, 0.96f, 0.98f, 1};
constexpr Color kBannerInk{0.12f, 0.10f, 0.22f, 1};

// Both anchors sit on the same point, so the rect does not grow with its parent: the size given is
// its full size, and the position is an offset from that point.
RectTransform* Place(World& w, std::string_view name, SceneObject* parent, Vec2 anchor, Vec2 position, Vec2 size) {
    auto* rt = w.CreateObject(std::string(name), parent)->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

Image* Fill(RectTransform* rt, Color color) {
    auto* image = rt->Object().AddComponent<Image>();
    image->color = color;
    return image;
}

Text* Words(World& w, std::string_view name, SceneObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
            std::string_view words, int fontSize, FontStyle style, Color color) {
    auto* text = Place(w, name, parent, anchor, position, size)->Object().AddComponent<Text>();
    text->text = words;
    text->fontSize = fontSize;
    text->fontStyle = style;
    text->color = color;
    return text;
}

// Each view gets a canvas of its own, so it can be sorted and switched off as a whole.
SceneObject* CanvasRoot(World& w, std::string_view name, SceneObject& parent, int sortOrder) {
    SceneObject* root = w.CreateObject(std::string(name), &parent);
    root->AddComponent<Canvas>()->sortOrder = sortOrder;
    return root;
}

constexpr Vec2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1}, kBottom{0.5f, 0}, kTopRight{1, 1}, kLeft{0, 0.5f};

}  // namespace

// --- the card ------------------------------------------------------------------------------

void AdCardView::Build(World& world, SceneObject& parent) {
    root_ = CanvasRoot(world, "AdCard", parent, kCardSortOrder);
    // The shade takes every tap on the screen: nothing under the card can be reached.
    auto* shade = Place(world, "Shade", root_, kCentre, {}, {});
    // Replaces the zero size given above: the shade follows its parent's size, whatever the
    // screen.
    shade->Stretch();
    Fill(shade, kShade);

    RectTransform* panel = Place(world, "Panel", &shade->Object(), kCentre, {}, {920, 1120});
    Fill(panel, kPanel);
    panel_ = &panel->Object();
    // The accent bar and brand start in the interstitial colour; Show recolours both for a
    // rewarded ad.
    accent_ = Fill(Place(world, "Accent", panel_, kTop, {0, -12}, {920, 24}), kInterstitialAccent);
    title_ = Words(world, "Title", panel_, kTop, {0, -190}, {860, 140}, "Sponsored", 96, FontStyle::Bold,
                   Color::White());
    brand_ = Words(world, "Brand", panel_, kCentre, {0, 110}, {860, 200}, "Hop Studio", 130, FontStyle::Bold,
                   kInterstitialAccent);
    Words(world, "Tagline", panel_, kCentre, {0, -60}, {860, 80}, "More music games", 56, FontStyle::Normal,
          Color::White());
    // Left empty here, because Show writes the countdown or the closing hint before the card first
    // appears.
    status_ = Words(world, "Status", panel_, kBottom, {0, 200}, {860, 120}, "", 64, FontStyle::Normal, Color::White());

    RectTransform* close = Place(world, "Close", panel_, kTopRight, {-84, -108}, {120, 120});
    closeBack_ = Fill(close, kCloseBack);
    close_ = &close->Object();
    Words(world, "X", close_, kCentre, {}, {120, 120}, "X", 72, FontStyle::Bold, Color::White());
    // Matches the view's hidden state, so the first Show is what activates it.
    root_->SetActive(false);
}

void AdCardView::Show(const AdCardLook& look) {
    if (!root_) return;
    // A hidden card goes on even when the look is the same, as it still has to be activated.
    if (visible_ && look == shown_) return;
    // Texts change only when what they say does: a countdown second, not every frame.
    const Color accent = look.rewarded ? kRewardAccent : kInterstitialAccent;
    accent_->color = accent;
    brand_->color = accent;
    title_->text = look.fromFallbackNetwork ? "Featured" : "Sponsored";
    if (look.secondsLeft > 0) {
        // The longer prefix, "Reward in ", takes 10 of the 32 characters and leaves 22 for the
        // number, enough for any 64-bit integer. With 5 seconds left a rewarded card reads "Reward
        // in 5".
        char buffer[32];
        const std::string_view prefix = look.rewarded ? "Reward in " : "Close in ";
        prefix.copy(buffer, prefix.size());
        const auto [end, ec] = std::to_chars(buffer + prefix.size(), buffer + sizeof buffer, look.secondsLeft);
        // If the number could not be written, the text ends after the prefix, so no unset
        // characters are read.
        status_->text.assign(buffer, ec == std::errc() ? end : buffer + prefix.size());
    } else {
        status_->text = "Tap to close";
    }
    // Set apart from the status text: the caller decides when the button appears, whatever the
    // countdown says.
    close_->SetActive(look.closable);
    shown_ = look;
    // Activated last, so the card appears with its new texts and colours already in place.
    if (!visible_) root_->SetActive(true);
    visible_ = true;
}

void AdCardView::Hide() {
    if (!root_ || !visible_) return;
    root_->SetActive(false);
    visible_ = false;
}

Rect AdCardView::CloseButtonRect() const {
    // An inactive button, or one under a hidden card, gives an empty rect, so callers get no
    // position for a button that is not on screen.
    if (!close_ || !close_->ActiveInHierarchy()) return {};
    return close_->GetComponent<RectTransform>()->ScreenRect();
}

Rect AdCardView::PanelRect() const {
    if (!panel_ || !panel_->ActiveInHierarchy()) return {};
    return panel_->GetComponent<RectTransform>()->ScreenRect();
}

// --- the banner ----------------------------------------------------------------------------

void AdBannerView::Build(World& world, SceneObject& parent) {
    root_ = CanvasRoot(world, "AdBanner", parent, kBannerSortOrder);
    // Starts at the top edge; Show moves the strip when the bottom is asked for.
    RectTransform* strip = Place(world, "Strip", root_, kTop, {0, -kBannerHeightUnits / 2},
                                {kBannerWidthUnits, kBannerHeightUnits});
    Fill(strip, kBannerBack);
    strip_ = &strip->Object();
    RectTransform* tag = Place(world, "Tag", strip_, kLeft, {70, 0}, {84, 56});
    Fill(tag, kRewardAccent);
    Words(world, "AdLabel", &tag->Object(), kCentre, {}, {84, 56}, "Ad", 36, FontStyle::Bold, kBannerInk);
    Words(world, "Words", strip_, kCentre, {60, 0}, {760, 100}, "More games from Hop Studio", 40, FontStyle::Bold,
          kBannerInk);
    root_->SetActive(false);
}

void AdBannerView::Show(AdPosition position) {
    if (!root_) return;
    // The remembered position counts only while the banner is visible; after a Hide, the same
    // position must still bring it back.
    if (visible_ && position == position_) return;
    auto* rt = strip_->GetComponent<RectTransform>();
    const bool top = position == AdPosition::Top;
    rt->anchorMin = rt->anchorMax = top ? kTop : kBottom;
    // The offset is half the strip's height, towards the inside of the screen: down from the top
    // edge, up from the bottom one.
    rt->anchoredPosition = {0, top ? -kBannerHeightUnits / 2 : kBannerHeightUnits / 2};
    position_ = position;
    if (!visible_) root_->SetActive(true);
    visible_ = true;
}

void AdBannerView::Hide() {
    // The position is kept through a Hide; only the active state changes, and nothing is
    // destroyed.
    if (!root_ || !visible_) return;
    root_->SetActive(false);
    visible_ = false;
}

}  // namespace engine
