#pragma once
#include <cstddef>
#include <cstdint>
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

/// An image in memory: RGBA8, rows from the top of the picture down, no padding.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  ///< width * height * 4 bytes

    Texture() = default;
    /// A width x height image filled with one colour; non-positive sizes give an empty image.
    Texture(int w, int h, Rgba8 fill = {});

    /// Holds at least one pixel and exactly the bytes its size needs.
    bool Valid() const;
    /// Pixel (0, 0) is the top-left corner; the caller keeps x and y inside the image.
    Rgba8 Pixel(int x, int y) const;
    void SetPixel(int x, int y, Rgba8 p);

private:
    std::size_t Offset(int x, int y) const;
};

}  // namespace engine
