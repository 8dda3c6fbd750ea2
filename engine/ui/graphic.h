#pragma once
#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace engine {

/// Channel by channel.
inline constexpr Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

/// What every drawn UI element has: a colour and whether it takes taps. A button tints its
/// target graphic by state on top of the authored colour, so the colour stays the author's.
class Graphic : public Component {
    HOP_COMPONENT_BASE(Graphic, Component)

    Color color = Color::White();
    /// Takes taps: a tap on it goes to the button it belongs to, or nowhere, but never
    /// through it to what lies behind.
    bool raycastTarget = true;

    Color Tint() const { return tint_; }
    void SetTint(Color tint) { tint_ = tint; }
    /// The colour it is drawn in: its colour, its tint and the alpha of the canvas groups above.
    Color DrawColor() const;
    Rect ScreenRect() const;

protected:
    void InspectGraphic(FieldWriter& w) const;
    /// SetColor r g b [a] and SetAlpha a; false for any other method.
    bool CallGraphic(std::string_view method, const CallArgs& args);

private:
    Color tint_ = Color::White();
};

}  // namespace engine
