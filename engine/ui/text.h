#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Font;

enum class FontStyle { Normal, Bold };

std::string_view ToString(FontStyle style);
std::string_view ToString(TextAlignment alignment);

/// A line or a few of text in its rect. Labels do not take taps unless asked to: most sit
/// on a button's image or over the play field.
class Text final : public Graphic {
    HOP_COMPONENT_OF(Text, Graphic)
public:
    Text() { raycastTarget = false; }

    std::string text;
    int fontSize = 40;  ///< in layout units
    TextAlignment alignment = TextAlignment::MiddleCenter;
    FontStyle fontStyle = FontStyle::Normal;

    /// The lines laid out with `font` (the one for its style) in `rect`, in screen pixels at
    /// `scale` of them a layout unit. They are kept until the text, its size, its alignment,
    /// the rect or the font changes, so a label that stays as it is is not wrapped again.
    const std::vector<TextLine>& LaidOut(const Font& font, const Rect& rect, float scale) const;
    /// How many times the lines have been laid out.
    std::uint32_t LayoutCount() const { return layouts_; }

    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;
    /// SetText words..., SetFontStyle Normal|Bold, and the colour operations.
    bool Call(std::string_view method, const CallArgs& args) HOP_TOOL_OVERRIDE;

private:
    // What the lines were laid out from; they point into laidOutText_, not into `text`.
    mutable std::string laidOutText_;
    mutable const Font* laidOutFont_ = nullptr;
    mutable Rect laidOutRect_;
    mutable float laidOutSize_ = 0;
    mutable TextAlignment laidOutAlignment_ = TextAlignment::MiddleCenter;
    mutable std::vector<TextLine> lines_;
    mutable std::uint32_t layouts_ = 0;
};

}  // namespace engine
