/*
 * Stores an image as a flat byte array and manages whether those bytes are in memory. Shedding
 * frees them only when a repaint function exists, and pixel access brings them back through
 * RestorePixels. One failed repaint sets a flag that stops further attempts and makes the texture
 * invalid.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::uint8_t ToByte(float v) {
    // Clamping comes first because a value outside 0 to 255 would wrap in the cast; 0.5 becomes
    // 127.5 and rounds to 128.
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

Texture Texture::Mask(int w, int h) {
    Texture t;
    if (w <= 0 || h <= 0) return t;
    t.width = w;
    t.height = h;
    t.format = PixelFormat::Mask8;
    t.pixels.assign(t.Bytes(), 0);
    return t;
}

std::size_t Texture::Bytes() const {
    if (width <= 0 || height <= 0) return 0;
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(BytesPerPixel());
}

bool Texture::Valid() const {
    // Empty pixels count as valid only while a repaint may still succeed; a buffer of the wrong
    // size does not.
    return HasPixels() || (width > 0 && height > 0 && pixels.empty() && repaint && !repaintFailed_);
}

void Texture::ShedPixels() const {
    if (!repaint) return;
    pixels.clear();
    // clear alone keeps the capacity, so the shrink is what asks for the memory back.
    pixels.shrink_to_fit();
}

bool Texture::RestorePixels() const {
    if (HasPixels()) return true;
    if (!repaint || repaintFailed_ || width <= 0 || height <= 0) return false;
    pixels = repaint();
    // The result must match Bytes() exactly, since Offset trusts the size: a 10 x 4 Rgba8 image
    // needs 160 bytes, a mask 40.
    if (pixels.size() == Bytes()) return true;
    pixels.clear();
    repaintFailed_ = true;
    return false;
}

std::size_t Texture::Offset(int x, int y) const {
    // In a 10-wide image, (3, 2) is pixel 23: byte 92 in Rgba8, byte 23 in a mask. Nothing checks
    // the range here.
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
           static_cast<std::size_t>(BytesPerPixel());
}

Rgba8 Texture::Pixel(int x, int y) const {
    if (pixels.empty() && !RestorePixels()) return {0, 0, 0, 0};
    std::size_t i = Offset(x, y);
    if (format == PixelFormat::Mask8) return {255, 255, 255, pixels[i]};
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

void Texture::SetPixel(int x, int y, Rgba8 p) {
    if (pixels.empty() && !RestorePixels()) return;
    std::size_t i = Offset(x, y);
    if (format == PixelFormat::Mask8) {
        pixels[i] = p.a;
        return;
    }
    pixels[i] = p.r;
    pixels[i + 1] = p.g;
    pixels[i + 2] = p.b;
    pixels[i + 3] = p.a;
}

}  // namespace engine
