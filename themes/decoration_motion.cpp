/*
 * Gives UI objects and world objects one way to be read and moved. PlacementOf() decides which
 * kind an object is and CanvasPoint() works out a UI pivot in canvas units. DecorationPosition()
 * and SetDecorationPosition() branch on the same test, so a position read by one can be shifted
 * and handed to the other.
 */
#include "themes/decoration_motion.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace hop {

using engine::Vec3;

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
    const Vec3 toTarget = target - current;
    const float distance = toTarget.Length();
    // A step that reaches the target returns it exactly, and the zero test keeps a negative step
    // from dividing by zero. Otherwise a step of 4 over a distance of 10 adds 0.4 of the vector.
    if (distance <= maxDistanceDelta || distance == 0) return target;
    return current + toTarget * (maxDistanceDelta / distance);
}

namespace {

struct UiPlacement {
    engine::RectTransform* rect = nullptr;
    const engine::Canvas* canvas = nullptr;
};

UiPlacement PlacementOf(const engine::Transform& t) {
    UiPlacement p;
    p.rect = t.Object().GetComponent<engine::RectTransform>();
    if (p.rect) p.canvas = p.rect->GetCanvas();
    // A canvas's own rect is the screen: it does not move.
    if (p.canvas && &p.canvas->Object() == &t.Object()) p.canvas = nullptr;
    // Both scales are divided by later. Clearing the whole placement means a set rect comes with a
    // canvas, so callers test rect alone.
    const bool usable = p.canvas && p.canvas->GetLayout().scaleX != 0 && p.canvas->GetLayout().scaleY != 0;
    if (!usable) p = {};
    return p;
}

Vec3 CanvasPoint(const UiPlacement& p) {
    const engine::UiLayout& own = p.rect->GetLayout();
    const engine::Vec2 pivot{own.rect.x + own.rect.width * p.rect->pivot.x,
                             own.rect.y + own.rect.height * p.rect->pivot.y};
    const engine::Vec2 screen = own.ToScreen(pivot);
    const engine::UiLayout& c = p.canvas->GetLayout();
    // Screen y is subtracted from the offset to make y point up: offset 800, screen y 300 and
    // scale 2 give 250.
    return {(screen.x - c.offsetX) / c.scaleX, (c.offsetY - screen.y) / c.scaleY, 0};
}

}  // namespace

Vec3 DecorationPosition(const engine::Transform& t) {
    const UiPlacement p = PlacementOf(t);
    return p.rect ? CanvasPoint(p) : t.Position();
}

void SetDecorationPosition(engine::Transform& t, Vec3 position) {
    const UiPlacement p = PlacementOf(t);
    if (!p.rect) {
        t.SetPosition(position);
        return;
    }
    // The anchored position is in the parent's units, which a scaled parent stretches.
    const Vec3 delta = position - CanvasPoint(p);
    const engine::UiLayout& c = p.canvas->GetLayout();
    const engine::Transform* parent = t.Parent();
    const engine::UiLayout parentLayout = parent ? engine::LayoutOf(parent->Object()) : c;
    // With a canvas scale of 2 and a parent scale of 4, a move of 10 canvas units becomes 5 parent
    // units.
    const float sx = parentLayout.scaleX != 0 ? c.scaleX / parentLayout.scaleX : 1;
    const float sy = parentLayout.scaleY != 0 ? c.scaleY / parentLayout.scaleY : 1;
    p.rect->anchoredPosition = p.rect->anchoredPosition + engine::Vec2{delta.x * sx, delta.y * sy};
}

}  // namespace hop
