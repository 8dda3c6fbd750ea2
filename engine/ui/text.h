#pragma once
#include <string>
#include <string_view>

#include "engine/ui/graphic.h"

namespace engine {

enum class FontStyle { Normal, Bold };

/// Where the lines sit in the rect.
enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

std::string_view ToString(FontStyle style);
std::string_view ToString(TextAlignment alignment);

/// A line or a few of text in its rect. Labels do not take taps unless asked to: most sit
/// on a button's image or over the play field.
class Text final : public Graphic {
    HOP_COMPONENT(Text)
public:
    Text() { raycastTarget = false; }

    std::string text;
    int fontSize = 40;  ///< in layout units
    TextAlignment alignment = TextAlignment::MiddleCenter;
    FontStyle fontStyle = FontStyle::Normal;

    void Inspect(FieldWriter& w) const override;
    /// SetText words..., SetFontStyle Normal|Bold, and the colour operations.
    bool Call(std::string_view method, const CallArgs& args) override;
};

}  // namespace engine
