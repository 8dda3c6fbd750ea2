#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/render/render_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

/// The UI parts of one object, found in one pass over its components.
struct NodeParts {
    const Canvas* canvas = nullptr;
    const RectTransform* rect = nullptr;
    const Graphic* graphic = nullptr;    // the first enabled one
    Button* button = nullptr;            // enabled
    const CanvasGroup* group = nullptr;  // enabled
};

NodeParts Scan(const SceneObject& o) {
    NodeParts parts;
    for (const auto& owned : o.Components()) {
        Component* c = owned.get();
        if (c->IsDestroyed()) continue;
        if (auto* graphic = As<const Graphic>(c)) {
            if (!parts.graphic && graphic->Enabled()) parts.graphic = graphic;
        } else if (auto* rect = As<const RectTransform>(c)) {
            if (!parts.rect) parts.rect = rect;
        } else if (auto* button = As<Button>(c)) {
            if (!parts.button && button->Enabled()) parts.button = button;
        } else if (auto* group = As<const CanvasGroup>(c)) {
            if (!parts.group && group->Enabled()) parts.group = group;
        } else if (auto* canvas = As<const Canvas>(c)) {
            if (!parts.canvas) parts.canvas = canvas;
        }
    }
    return parts;
}

/// Later children are on top, and children on top of their parent: the reverse of the
/// draw order. Fills `hit` and returns true at the first target holding the point.
bool RaycastNode(const SceneObject& o, const UiLayout& parent, Vec2 point, bool root, UiHit& hit) {
    if (!o.ActiveInHierarchy()) return false;
    const NodeParts parts = Scan(o);
    if (parts.canvas && !root) return false;  // a canvas of its own, asked on its own
    if (parts.group && !parts.group->blocksRaycasts) return false;
    // The root's layout is its canvas's, which the caller passes in.
    const UiLayout& layout = root || !parts.rect ? parent : parts.rect->LayoutIn(parent);
    const auto& children = o.GetTransform().Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (RaycastNode((*it)->Object(), layout, point, false, hit)) {
            if (!hit.button) hit.button = parts.button;
            return true;
        }
    }
    const bool target = (parts.graphic && parts.graphic->raycastTarget) || parts.button;
    if (target && (root || parts.rect) && layout.ScreenRect().Contains(point)) {
        hit.target = &o;
        hit.button = parts.button;
        return true;
    }
    return false;
}

void DrawNode(const SceneObject& o, const UiLayout& parent, float alpha, bool root, int sortOrder,
              std::vector<UiDrawItem>& out) {
    if (!o.ActiveInHierarchy()) return;
    const NodeParts parts = Scan(o);
    if (parts.canvas && !root) return;
    if (parts.group) alpha *= parts.group->alpha;
    // The root's layout is its canvas's, which the caller passes in.
    const UiLayout& layout = root || !parts.rect ? parent : parts.rect->LayoutIn(parent);
    if (parts.graphic) {
        Color c = Multiply(parts.graphic->color, parts.graphic->Tint());
        c.a *= alpha;
        out.push_back({parts.graphic, layout.ScreenRect(), c, sortOrder});
    }
    for (const Transform* child : o.GetTransform().Children()) {
        DrawNode(child->Object(), layout, alpha, false, sortOrder, out);
    }
}

}  // namespace

float Canvas::ScaleFactor() const { return GetLayout().scaleX; }

const UiLayout& Canvas::GetLayout() const {
    const ScreenSize& screen = GetWorld().Screen();
    const Key key{screen.width, screen.height, referenceResolution, matchWidthOrHeight};
    if (cached_ && key == key_) return layout_;

    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    float factor = 1;
    if (referenceResolution.x > 0 && referenceResolution.y > 0 && w > 0 && h > 0) {
        // On a log scale, so a screen twice as wide and half as tall as the reference
        // meets it halfway at match 0.5 instead of growing.
        const float m = Clamp01(matchWidthOrHeight);
        factor = std::exp2(std::log2(w / referenceResolution.x) * (1 - m) + std::log2(h / referenceResolution.y) * m);
    }
    layout_.rect = {0, 0, w / factor, h / factor};
    layout_.offsetX = 0;
    layout_.offsetY = h;
    layout_.scaleX = layout_.scaleY = factor;
    layout_.owner = this;
    ++layout_.stamp;
    key_ = key;
    cached_ = true;
    return layout_;
}

UiHit Canvas::Raycast(Vec2 screenPoint) const {
    UiHit hit;
    RaycastNode(Object(), GetLayout(), screenPoint, true, hit);
    return hit;
}

void Canvas::CollectDrawList(std::vector<UiDrawItem>& out) const {
    DrawNode(Object(), GetLayout(), 1, true, sortOrder, out);
}

void Canvas::OnEnable() {
    GetWorld().Renderables().Add(*this);
    if (UiSystem* system = UiSystem::Find(GetWorld())) system->Register(*this);
}

void Canvas::OnDisable() {
    GetWorld().Renderables().Remove(*this);
    if (system_) system_->Unregister(*this);
}

void Canvas::Inspect(FieldWriter& w) const {
    WriteField(w, "referenceResolution", referenceResolution);
    w.Field("matchWidthOrHeight", matchWidthOrHeight);
    w.Field("sortOrder", sortOrder);
    w.Field("scaleFactor", ScaleFactor());
    WriteField(w, "size", Size());
    w.Field("registered", system_ != nullptr);
}

bool Canvas::Call(std::string_view method, const CallArgs& args) {
    if (method != "SetSortOrder") return false;
    args.Expect(1);
    sortOrder = args.Int(0);
    return true;
}

}  // namespace engine
