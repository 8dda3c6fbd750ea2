#include "engine/ui/text.h"

namespace engine {

std::string_view ToString(FontStyle style) { return style == FontStyle::Bold ? "Bold" : "Normal"; }

std::string_view ToString(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::UpperLeft: return "UpperLeft";
        case TextAlignment::UpperCenter: return "UpperCenter";
        case TextAlignment::UpperRight: return "UpperRight";
        case TextAlignment::MiddleLeft: return "MiddleLeft";
        case TextAlignment::MiddleCenter: return "MiddleCenter";
        case TextAlignment::MiddleRight: return "MiddleRight";
        case TextAlignment::LowerLeft: return "LowerLeft";
        case TextAlignment::LowerCenter: return "LowerCenter";
        case TextAlignment::LowerRight: return "LowerRight";
    }
    return "MiddleCenter";
}

void Text::Inspect(FieldWriter& w) const {
    InspectGraphic(w);
    w.Field("text", text);
    w.Field("fontSize", fontSize);
    w.Field("alignment", ToString(alignment));
    w.Field("fontStyle", ToString(fontStyle));
}

bool Text::Call(std::string_view method, const CallArgs& args) {
    if (method == "SetText") {
        // The runner splits on spaces; a label's words go back together with one space.
        std::string joined;
        for (std::size_t i = 0; i < args.Count(); ++i) {
            if (i) joined += ' ';
            joined += args.String(i);
        }
        text = std::move(joined);
    } else if (method == "SetFontStyle") {
        args.Expect(1);
        const std::string& s = args.String(0);
        if (s == "Bold") {
            fontStyle = FontStyle::Bold;
        } else if (s == "Normal") {
            fontStyle = FontStyle::Normal;
        } else {
            throw CallError{"font style is Normal or Bold, not " + s};
        }
    } else {
        return CallGraphic(method, args);
    }
    return true;
}

}  // namespace engine
