#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// One pixel, 8 bits a channel.
struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr bool operator==(const Rgba8&) const = default;
};

/// A colour's channels held to [0, 1] and rounded to bytes.
Rgba8 ToRgba8(Color c);

/// How a texture's pixels are laid out.
enum class PixelFormat : std::uint8_t {
    Rgba8,  ///< four bytes a pixel
    Mask8,  ///< one byte a pixel: the alpha of a white picture (a font's glyphs)
};

/// An image in memory, rows from the top of the picture down, no padding.
///
/// A texture that can paint its pixels again (`repaint`) lets them go once the GPU holds a
/// copy (ShedPixels) and paints them anew when they are next wanted: a new GL context, or
/// a reader of Pixel. Without a repaint the pixels stay.
struct Texture {
    /// Paints the same pixels again, in the texture's format and size.
    using Repaint = std::function<std::vector<std::uint8_t>()>;

    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Rgba8;
    /// width * height * BytesPerPixel() bytes; empty while shed. Mutable because shedding and
    /// repainting change where the pixels live, never what they are.
    mutable std::vector<std::uint8_t> pixels;
    Repaint repaint;

    Texture() = default;
    /// A width x height image filled with one colour; non-positive sizes give an empty image.
    Texture(int w, int h, Rgba8 fill = {});
    /// A width x height mask, all clear.
    static Texture Mask(int w, int h);

    int BytesPerPixel() const { return format == PixelFormat::Mask8 ? 1 : 4; }
    /// What the pixels take when they are in memory.
    std::size_t Bytes() const;
    /// Holds at least one pixel and exactly the bytes its size needs, or has shed them and
    /// can repaint them.
    bool Valid() const;
    /// Whether the pixels are in memory now.
    bool HasPixels() const { return width > 0 && height > 0 && pixels.size() == Bytes(); }
    /// Lets the pixels go if they can be painted again; otherwise keeps them.
    void ShedPixels() const;
    /// Makes sure the pixels are in memory, repainting shed ones; false (and no pixels) when
    /// they cannot be had. A repaint that fails is not tried again: the texture is then invalid.
    bool RestorePixels() const;
    /// Pixel (0, 0) is the top-left corner; the caller keeps x and y inside the image. A mask
    /// reads as white with its alpha. Repaints shed pixels first.
    Rgba8 Pixel(int x, int y) const;
    /// A mask takes the alpha alone.
    void SetPixel(int x, int y, Rgba8 p);

private:
    std::size_t Offset(int x, int y) const;
    mutable bool repaintFailed_ = false;
};

}  // namespace engine
