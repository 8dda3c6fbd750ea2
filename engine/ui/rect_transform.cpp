/*
 * Turns a UI object's anchors, pivot and offsets into a rect in layout units plus the mapping from
 * those units to screen pixels. A query climbs the tree: the nearest ancestor with a canvas or
 * rect resolves its own layout first, and LayoutIn then derives this rect from it. Nothing is
 * pushed down when a value changes. Instead a result carries an owner and a stamp, and a child
 * compares them with the pair it last used to decide whether its cache still holds.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {

struct LayoutParts {
    const Canvas* canvas = nullptr;
    const RectTransform* rect = nullptr;
};

// Gathers the first live canvas and the first live rect in one pass over the components, and
// leaves the choice between them to the caller.
LayoutParts PartsOf(const SceneObject& o) {
    LayoutParts parts;
    for (const auto& c : o.Components()) {
        // A destroyed component can still be in the list, and its layout must not be used.
        if (c->IsDestroyed()) continue;
        if (const auto* canvas = As<const Canvas>(c.get())) {
            if (!parts.canvas) parts.canvas = canvas;
        } else if (const auto* rect = As<const RectTransform>(c.get())) {
            if (!parts.rect) parts.rect = rect;
        }
    }
    return parts;
}

/// Outside any canvas: the screen, one pixel a unit. The stamp changes with the screen size.
UiLayout ScreenLayout(World& world) {
    const ScreenSize& s = world.Screen();
    UiLayout layout;
    layout.rect = {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    // Layout y grows upwards and screen y downwards, so unit y = 0 has to land on the bottom edge,
    // at the full height.
    layout.offsetY = static_cast<float>(s.height);
    // The owner stays null here, so the stamp alone must reveal a resize. Width fills the upper 16
    // bits and height the lower: 1080 x 1920 gives 1080 * 65536 + 1920.
    layout.stamp = (static_cast<std::uint32_t>(s.width) << 16) ^ static_cast<std::uint32_t>(s.height);
    return layout;
}

const SceneObject* ParentOf(const SceneObject& o) {
    const Transform* parent = o.GetTransform().Parent();
    return parent ? &parent->Object() : nullptr;
}

}  // namespace

Rect UiLayout::ScreenRect() const {
    // The top edge on screen is the largest layout y. With offsetY 1920, scale 1, y 370 and height
    // 120, it lands at 1920 - 490 = 1430.
    Vec2 topLeft = ToScreen({rect.x, rect.YMax()});
    Vec2 bottomRight = ToScreen({rect.XMax(), rect.y});
    // A mirrored scale swaps the edges; a negative size stays an empty rect.
    return {scaleX >= 0 ? topLeft.x : bottomRight.x, scaleY >= 0 ? topLeft.y : bottomRight.y,
            std::fabs(scaleX) * rect.width, std::fabs(scaleY) * rect.height};
}

UiLayout LayoutOf(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = ParentOf(*o)) {
        LayoutParts parts = PartsOf(*o);
        // The canvas is tested first because it also drives a rect on the same object; the other
        // order would go through that rect to reach the same canvas.
        if (parts.canvas) return parts.canvas->GetLayout();
        if (parts.rect) return parts.rect->GetLayout();
    }
    return ScreenLayout(object.GetWorld());
}

void RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    // The anchor box is the whole parent here, so a negative delta shrinks the rect. With the
    // default centred pivot, a parent 1000 wide and an inset of 20 give 960 units, from 20 to 980.
    sizeDelta = {-2 * inset, -2 * inset};
}

const UiLayout& RectTransform::GetLayout() const {
    // A canvas drives the rect of its own object: the whole screen.
    if (const Canvas* canvas = Object().GetComponent<Canvas>()) return canvas->GetLayout();
    const SceneObject* parent = ParentOf(Object());
    // The parent layout is a temporary, but the returned reference is to layout_, which the next
    // recomputation overwrites in place.
    return LayoutIn(parent ? LayoutOf(*parent) : ScreenLayout(GetWorld()));
}

const UiLayout& RectTransform::LayoutIn(const UiLayout& parent) const {
    const Vec3 scale3 = GetTransform().LocalScale();
    const Inputs in{parent.owner, parent.stamp, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta,
                    {scale3.x, scale3.y}};
    // Before the first computation inputs_ holds defaults that could match by chance, hence the
    // separate flag.
    if (cached_ && in == inputs_) return layout_;

    const Rect& p = parent.rect;
    // Example: parent 1000 x 2000 at the origin, both anchors (0.5, 0), centred pivot, position
    // (0, 430), size delta (760, 120). The box is empty at (500, 0), the pivot lands at (500, 430)
    // and the rect starts at (120, 370).
    const Vec2 boxMin{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
    const Vec2 box = Vec2{p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height} - boxMin;
    const Vec2 size = box + sizeDelta;
    const Vec2 pivotAt = boxMin + Scale(box, pivot) + anchoredPosition;
    // Own units are the parent's scaled about the pivot: unit q lies at pivotAt + s (q - pivotAt).
    const Vec2 origin = parent.ToScreen(pivotAt - Scale(pivotAt, in.scale));

    layout_.rect = {pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y, size.x, size.y};
    layout_.offsetX = origin.x;
    layout_.offsetY = origin.y;
    layout_.scaleX = parent.scaleX * in.scale.x;
    layout_.scaleY = parent.scaleY * in.scale.y;
    layout_.owner = this;
    // Children remember this number, so it must change with every recomputation or they would keep
    // rects built on the old values.
    ++layout_.stamp;
    inputs_ = in;
    cached_ = true;
    return layout_;
}

Canvas* RectTransform::GetCanvas() const {
    for (const SceneObject* o = &Object(); o; o = ParentOf(*o)) {
        if (Canvas* canvas = o->GetComponent<Canvas>()) return canvas;
    }
    return nullptr;
}

void RectTransform::Inspect(FieldWriter& w) const {
    WriteField(w, "anchorMin", anchorMin);
    WriteField(w, "anchorMax", anchorMax);
    WriteField(w, "pivot", pivot);
    WriteField(w, "anchoredPosition", anchoredPosition);
    WriteField(w, "sizeDelta", sizeDelta);
    WriteField(w, "screenRect", ScreenRect());
}

bool RectTransform::Call(std::string_view method, const CallArgs& args) {
    Vec2* target = nullptr;
    if (method == "SetAnchoredPosition") {
        target = &anchoredPosition;
    } else if (method == "SetSizeDelta") {
        target = &sizeDelta;
    } else {
        return false;
    }
    // The argument count is checked only after the name has matched, so an unknown method simply
    // yields false.
    args.Expect(2);
    *target = {args.Float(0), args.Float(1)};
    return true;
}

}  // namespace engine
