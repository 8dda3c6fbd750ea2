/*
 * Caches a label's laid-out lines and lets tools read and change the label. LaidOut compares the
 * present inputs with those of the last layout and calls LayOutText only when one differs. The
 * lines are views into a private copy of the text, so assigning to `text` leaves them intact until
 * the next LaidOut call.
 */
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
    // Reached only by a value outside the enumerators; it names the default alignment.
    return "MiddleCenter";
}

const std::vector<TextLine>& Text::LaidOut(const Font& font, const Rect& rect, float scale) const {
    const float pixelSize = static_cast<float>(fontSize) * scale;
    // The counter rules out the first call, when nothing is laid out yet. Size is compared in
    // pixels, so a font size of 40 at scale 0.5 counts as 20 and a change of either factor is
    // noticed. The font style needs no test, since the caller passes the font for it.
    const bool same = layouts_ > 0 && laidOutFont_ == &font && SameBits(laidOutSize_, pixelSize) &&
                      laidOutAlignment_ == alignment && SameBits(laidOutRect_.x, rect.x) &&
                      SameBits(laidOutRect_.y, rect.y) && SameBits(laidOutRect_.width, rect.width) &&
                      SameBits(laidOutRect_.height, rect.height) && laidOutText_ == text;
    if (same) return lines_;
    laidOutText_ = text;  // reuses its memory: a score that counts up allocates nothing
    laidOutFont_ = &font;
    laidOutRect_ = rect;
    laidOutSize_ = pixelSize;
    laidOutAlignment_ = alignment;
    // Must follow the copy into laidOutText_: the new lines point there, and the assignment may
    // have invalidated the views held by the old ones.
    LayOutText(font, laidOutText_, rect, pixelSize, alignment, lines_);
    ++layouts_;
    return lines_;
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
        // No arguments leave the string empty, so a bare SetText clears the label.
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
            // Names are matched exactly, case included, and a rejected one leaves the style as it
            // was.
            throw CallError{"font style is Normal or Bold, not " + s};
        }
    } else {
        return CallGraphic(method, args);
    }
    return true;
}

}  // namespace engine
