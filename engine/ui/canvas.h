#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Button;
class Graphic;
class UiSystem;

/// What a raycast into the UI found: the topmost target under the point and the button
/// that target belongs to (the nearest enabled Button at or above it), if any.
struct UiHit {
    const SceneObject* target = nullptr;
    Button* button = nullptr;
    explicit operator bool() const { return target != nullptr; }
};

/// One graphic to draw, with what the renderer needs resolved.
struct UiDrawItem {
    const Graphic* graphic = nullptr;
    Rect screenRect;
    Color color;  ///< the graphic's colour, its button tint and its canvas groups' alpha
    int sortOrder = 0;
};

/// The root of a UI tree drawn over the whole screen. Layout units are reference pixels:
/// the reference resolution is scaled to the screen by a blend, on a log scale, of the
/// width ratio (match 0) and the height ratio (match 1), so a taller phone keeps the
/// layout's width and gains height. Higher sort orders draw later, on top.
class Canvas final : public Component {
    HOP_COMPONENT(Canvas)
public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    int sortOrder = 0;

    /// Screen pixels per layout unit.
    float ScaleFactor() const;
    /// The canvas in layout units.
    Vec2 Size() const { return GetLayout().rect.Size(); }
    const UiLayout& GetLayout() const;

    /// The topmost raycast target of this canvas under a screen point. Later siblings and
    /// deeper children are on top; canvas groups that do not block raycasts hide their
    /// subtree; a canvas below this one's object is a tree of its own.
    UiHit Raycast(Vec2 screenPoint) const;
    /// Appends this canvas's enabled graphics in draw order.
    void CollectDrawList(std::vector<UiDrawItem>& out) const;

    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiSystem;
    struct Key {
        int screenWidth = 0, screenHeight = 0;
        Vec2 reference;
        float match = 0;
        bool operator==(const Key&) const = default;
    };
    mutable Key key_;
    mutable UiLayout layout_;
    mutable bool cached_ = false;
    UiSystem* system_ = nullptr;  // the system it is registered with
    std::uint64_t registration_ = 0;
};

}  // namespace engine
