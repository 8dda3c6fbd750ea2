/*
 * Copies a rectangle of the bound framebuffer into a texture as tightly packed RGBA bytes, turns
 * the rows over in place unless the caller says they already run from the top, and sets alpha to
 * 255.
 */
#include "engine/render/gl/gl_readback.h"

#include <algorithm>
#include <cstdint>

namespace engine {

void ReadFramebuffer(int width, int height, Texture& out) { ReadFramebuffer(0, 0, width, height, out); }

void ReadFramebuffer(int x, int y, int width, int height, Texture& out, bool upright) {
    if (width <= 0 || height <= 0) {
        out = Texture();
        return;
    }
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    out.width = width;
    out.height = height;
    out.pixels.resize(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    // GL's rows run from the bottom up; pictures run from the top down.
    if (!upright) {
        std::uint8_t* top = out.pixels.data();
        std::uint8_t* bottom = top + row * static_cast<std::size_t>(height - 1);
        // With an odd height the pointers meet on the middle row, which stays put: of 3 rows, 0
        // and 2 swap.
        for (; top < bottom; top += row, bottom -= row) std::swap_ranges(top, top + row, bottom);
    }
    for (std::size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
}

}  // namespace engine
