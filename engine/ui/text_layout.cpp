/*
 * Wraps text and places its lines in two passes. The first only cuts the text, because the
 * vertical alignment in the second depends on how many lines came out. TextExtent works back from
 * the finished baselines, so it needs the font and pixel size the lines were laid out with.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>

#include "engine/render/font.h"

namespace engine {

void LayOutText(const Font& font, std::string_view text, const Rect& rect, float pixelSize, TextAlignment alignment,
                std::vector<TextLine>& out) {
    out.clear();
    // Guards the division below; the caller gets no lines.
    if (font.bakedPixelSize <= 0 || pixelSize <= 0) return;
    const float s = pixelSize / font.bakedPixelSize;
    const float lineHeight = font.lineHeight * s;
    std::size_t start = 0;
    // The test includes the end of the text, so an empty text gives one empty line and "a\n" gives
    // two, "a" and an empty one.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        while (true) {
            std::size_t cut = paragraph.size();
            if (rect.width > 0 && font.LineWidth(paragraph, pixelSize) > rect.width) {
                // The longest run of whole words that fits; a single long word overflows.
                std::size_t space = paragraph.find(' ');
                // Starting at the first space means an overlong first word is still cut off there.
                // In "aa bb cc", where only "aa bb" fits, this moves from 2 to 5 and "cc" starts
                // the next line.
                std::size_t fits = space;
                while (space != std::string_view::npos &&
                       font.LineWidth(paragraph.substr(0, space), pixelSize) <= rect.width) {
                    fits = space;
                    space = paragraph.find(' ', space + 1);
                }
                if (fits != std::string_view::npos) cut = fits;
            }
            out.push_back({paragraph.substr(0, cut), 0, 0, 0});
            if (cut >= paragraph.size()) break;
            // Skips the space at the cut. At least one character goes each time, so the loop ends
            // even when the cut is at 0.
            paragraph = paragraph.substr(cut + 1);
        }
        start = end + 1;
    }
    // Relies on the enumerators running row by row in threes: LowerCenter is 7, so row 2 and
    // column 1. Reordering them would misplace text.
    const int row = static_cast<int>(alignment) / 3, column = static_cast<int>(alignment) % 3;
    const float total = lineHeight * static_cast<float>(out.size());
    float top = rect.y;
    // Text taller than the rect spills evenly: three lines of 40 in a height of 100 start 10 above
    // it.
    if (row == 1) top = rect.y + (rect.height - total) * 0.5f;
    if (row == 2) top = rect.YMax() - total;
    for (std::size_t l = 0; l < out.size(); ++l) {
        TextLine& line = out[l];
        line.width = font.LineWidth(line.text, pixelSize);
        line.x = rect.x;
        if (column == 1) line.x = rect.x + (rect.width - line.width) * 0.5f;
        if (column == 2) line.x = rect.XMax() - line.width;
        line.baseline = top + lineHeight * static_cast<float>(l) + font.ascent * s;
    }
}

Rect TextExtent(const Font& font, const std::vector<TextLine>& lines, float pixelSize) {
    if (lines.empty() || font.bakedPixelSize <= 0) return {};
    const float s = pixelSize / font.bakedPixelSize;
    float left = lines.front().x, right = left;
    for (const TextLine& line : lines) {
        left = std::min(left, line.x);
        right = std::max(right, line.x + line.width);
    }
    // Undoes the ascent added when the baseline was set, which gives back the top of the first
    // line.
    const float top = lines.front().baseline - font.ascent * s;
    const float bottom = lines.back().baseline - font.ascent * s + font.lineHeight * s;
    return {left, top, right - left, bottom - top};
}

}  // namespace engine
