#include "engine/platform/screen_frame.h"

#include <algorithm>
#include <cmath>

namespace engine {

PixelRect FitPortraitFrame(int drawableWidth, int drawableHeight) {
    if (drawableWidth <= 0 || drawableHeight <= 0) return {};
    const float w = static_cast<float>(drawableWidth), h = static_cast<float>(drawableHeight);
    const float aspect = std::clamp(w / h, kNarrowestPortrait, kWidestPortrait);
    // Full height when the window is wider than the frame may be, full width otherwise.
    int width = drawableWidth, height = drawableHeight;
    if (w / h > aspect) width = std::max(1, static_cast<int>(std::lround(h * aspect)));
    else if (w / h < aspect) height = std::max(1, static_cast<int>(std::lround(w / aspect)));
    width = std::min(width, drawableWidth);
    height = std::min(height, drawableHeight);
    return {(drawableWidth - width) / 2, (drawableHeight - height) / 2, width, height};
}

}  // namespace engine
