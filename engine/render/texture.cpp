#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Rgba8 ToRgba8(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Texture::Texture(int w, int h, Rgba8 fill) {
    if (w <= 0 || h <= 0) return;
    width = w;
    height = h;
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

bool Texture::Valid() const {
    return width > 0 && height > 0 &&
           pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

std::size_t Texture::Offset(int x, int y) const {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
}

Rgba8 Texture::Pixel(int x, int y) const {
    std::size_t i = Offset(x, y);
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

void Texture::SetPixel(int x, int y, Rgba8 p) {
    std::size_t i = Offset(x, y);
    pixels[i] = p.r;
    pixels[i + 1] = p.g;
    pixels[i + 2] = p.b;
    pixels[i + 3] = p.a;
}

}  // namespace engine
