#pragma once

namespace hop::content::art {

/// Pixels a slice of painting covers: few enough that a slice of the heaviest pass (a
/// background's beams) stays well under a millisecond. A sprite's slice paints all of its
/// shapes, a dozen or so, and so covers fewer.
inline constexpr int kPixelsPerSlice = 8192;
inline constexpr int kSpritePixelsPerSlice = 4096;

/// Rows of a picture `width` wide that one slice of `pixels` covers, a multiple of `step`.
inline int RowsPerSlice(int width, int step = 1, int pixels = kPixelsPerSlice) {
    const int rows = pixels / (width > 0 ? width : 1) / step * step;
    return rows > step ? rows : step;
}

}  // namespace hop::content::art
