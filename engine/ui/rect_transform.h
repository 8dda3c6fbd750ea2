#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas;

/// Where a UI object's rect lies: the rect in its own layout units (reference pixels, y up,
/// origin at the bottom left of the canvas) and how those units map to screen pixels.
/// `owner` and `stamp` name this result, so a child can tell whether its own cache is stale.
struct UiLayout {
    Rect rect;
    float offsetX = 0, offsetY = 0;  ///< screen point of the layout origin
    float scaleX = 1, scaleY = 1;    ///< screen pixels per layout unit
    const void* owner = nullptr;
    std::uint32_t stamp = 0;

    /// Screen pixels, origin at the top left, y down (as the pointer reports).
    Vec2 ToScreen(Vec2 p) const { return {offsetX + scaleX * p.x, offsetY - scaleY * p.y}; }
    Rect ScreenRect() const;
};

/// The layout of an object in a UI tree: a Canvas's or a RectTransform's own, or for an
/// object with neither, its parent's. Outside any canvas the screen itself, one pixel a unit.
UiLayout LayoutOf(const SceneObject& object);

/// Places a UI object inside its parent's rect. Anchors are fractions of the parent rect
/// with the origin at its bottom left; the pivot is a fraction of this rect. The object's
/// local scale (x and y) scales it about its pivot, children included; rotation is ignored.
class RectTransform final : public Component {
    HOP_COMPONENT(RectTransform)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    /// The pivot's offset from the anchors' reference point (the anchor box at the pivot's
    /// fractions), in layout units.
    Vec2 anchoredPosition{};
    /// The rect's size minus the anchor box's size, in layout units.
    Vec2 sizeDelta{100, 100};

    /// Fills the parent rect, with `inset` layout units left free on every side.
    void Stretch(float inset = 0);
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }

    /// The rect in screen pixels: origin at the top left, y down, as the pointer reports.
    Rect ScreenRect() const { return GetLayout().ScreenRect(); }
    /// The rect's size in layout units.
    Vec2 Size() const { return GetLayout().rect.Size(); }
    const UiLayout& GetLayout() const;
    /// This rect laid out in a parent layout the caller has already resolved (tree walks).
    const UiLayout& LayoutIn(const UiLayout& parent) const;
    /// The canvas above (or on) this object, or null.
    Canvas* GetCanvas() const;

    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const CallArgs& args) HOP_TOOL_OVERRIDE;

private:
    // Everything the result depends on: recomputed only when one of these differs.
    struct Inputs {
        const void* parentOwner = nullptr;
        std::uint32_t parentStamp = 0;
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, scale;
        bool operator==(const Inputs&) const = default;
    };
    mutable Inputs inputs_;
    mutable UiLayout layout_;
    mutable bool cached_ = false;
};

}  // namespace engine
