#pragma once
#include "engine/platform/ads.h"
#include "engine/ui/rect.h"

namespace engine {

class Image;
class SceneObject;
class Text;
class World;

/// How far the house ads reach into a portrait screen, in the reference units of a
/// 1080-wide canvas: a phone's banner is 320 x 50 density-independent pixels on a screen
/// about 360 of them wide, so three units each.
inline constexpr float kBannerWidthUnits = 960;
inline constexpr float kBannerHeightUnits = 150;

/// What the card shows now; the network's view of the ad on screen.
struct AdCardLook {
    bool rewarded = false;
    bool fromFallbackNetwork = false;
    int secondsLeft = 0;  ///< to the close button (interstitial) or to the reward; 0 once there
    bool closable = false;
    bool operator==(const AdCardLook&) const = default;
};

/// The full-screen card of a house ad, drawn as a canvas over everything else: a shade
/// over the whole screen, a panel with the advertiser, the countdown or what the player
/// may do, and the close button once there is one.
class AdCardView {
public:
    /// Builds the card, hidden, under `parent` (an object that outlives scene loads).
    void Build(World& world, SceneObject& parent);
    void Show(const AdCardLook& look);
    void Hide();
    bool Built() const { return root_ != nullptr; }

    /// Where on the screen the close button and the panel are now, in screen pixels.
    Rect CloseButtonRect() const;
    Rect PanelRect() const;

private:
    SceneObject* root_ = nullptr;
    SceneObject* close_ = nullptr;
    SceneObject* panel_ = nullptr;
    Image* accent_ = nullptr;
    Image* closeBack_ = nullptr;
    Text* title_ = nullptr;
    Text* brand_ = nullptr;
    Text* status_ = nullptr;
    AdCardLook shown_{};
    bool visible_ = false;
};

/// The house banner: a strip of the standard banner's size at the top or the bottom of the
/// screen, over the game, that takes the taps that land on it.
class AdBannerView {
public:
    void Build(World& world, SceneObject& parent);
    void Show(AdPosition position);
    void Hide();
    bool Built() const { return root_ != nullptr; }

private:
    SceneObject* root_ = nullptr;
    SceneObject* strip_ = nullptr;
    bool visible_ = false;
    AdPosition position_ = AdPosition::Top;
};

}  // namespace engine
