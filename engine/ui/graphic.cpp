/*
 * Resolves the colour and rect a UI element is drawn with, and handles the inspection and calls
 * its derived classes share. Colour and tint are stored apart and multiplied only on reading.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Color Graphic::DrawColor() const {
    // A colour alpha of 1, a tint of 0.5 and a group of 0.5 give 0.25.
    Color c = Multiply(color, tint_);
    c.a *= CanvasGroup::AlphaAt(Object());
    return c;
}

Rect Graphic::ScreenRect() const { return LayoutOf(Object()).ScreenRect(); }

void Graphic::InspectGraphic(FieldWriter& w) const {
    w.Field("enabled", Enabled());
    w.Field("color", color);
    w.Field("drawColor", DrawColor());
    w.Field("raycastTarget", raycastTarget);
    WriteField(w, "screenRect", ScreenRect());
}

bool Graphic::CallGraphic(std::string_view method, const CallArgs& args) {
    if (method == "SetColor") {
        // Three arguments are accepted as well as four; alpha then becomes 1 rather than keeping
        // its old value.
        if (args.Count() != 3) args.Expect(4);
        color = {args.Float(0), args.Float(1), args.Float(2), args.Count() == 4 ? args.Float(3) : 1.0f};
    } else if (method == "SetAlpha") {
        args.Expect(1);
        color.a = args.Float(0);
    } else {
        return false;
    }
    return true;
}

}  // namespace engine
