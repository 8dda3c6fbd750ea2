#pragma once
#include <string_view>
#include <vector>

#include "engine/ui/rect.h"

namespace engine {

class Font;

/// Where the lines sit in the rect.
enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

/// One line of a laid-out text: its characters, where its pen starts on its baseline and
/// how wide it runs, in the pixels of the rect it was laid out in.
struct TextLine {
    std::string_view text;
    float x = 0;
    float baseline = 0;
    float width = 0;
};

/// Breaks `text` into lines (its own line breaks, then whole words wrapped to the rect's
/// width when it has one; a single word longer than the width overflows) and places them
/// in `rect` by `alignment`. The lines point into `text`. Reuses `out`'s memory.
void LayOutText(const Font& font, std::string_view text, const Rect& rect, float pixelSize, TextAlignment alignment,
                std::vector<TextLine>& out);

/// The box the laid-out lines take: from the leftmost pen to the end of the widest line,
/// from the first line's top to the last line's bottom. Empty for no lines.
Rect TextExtent(const Font& font, const std::vector<TextLine>& lines, float pixelSize);

}  // namespace engine
