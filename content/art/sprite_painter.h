#pragma once
#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/ui/rect.h"

namespace hop::content::art {

/// Paints anti-aliased shapes, given as signed distances, into one cell of a texture. The
/// cell's own coordinates have y up and its height spanning [-1, 1]; its width spans
/// [-Aspect(), Aspect()]. Layers blend over what is there; untouched pixels stay clear.
/// A painter may be held to a band of the cell's rows (from a multiple of 8): painting the
/// bands one after another gives the same pixels as painting the cell in one go.
class SpritePainter {
public:
    SpritePainter(engine::Texture& target, int x, int y, int width, int height)
        : SpritePainter(target, x, y, width, height, 0, height) {}
    SpritePainter(engine::Texture& target, int x, int y, int width, int height, int rowFrom, int rowTo)
        : target_(target), x_(x), y_(y), width_(width), height_(height), rowFrom_(rowFrom),
          rowTo_(std::min(rowTo, height)), unitsPerPixel_(2.0f / static_cast<float>(height)) {}

    float Aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
    float PixelSize() const { return unitsPerPixel_; }

    /// Fills the inside of `shape` with one colour.
    template <class Shape>
    void Fill(const Shape& shape, engine::Color color) {
        FillShaded(shape, [color](engine::Vec2) { return color; });
    }

    /// Fills the inside of `shape` with the colour `shade` gives at each point. The edge
    /// fades over `edge` units (one pixel when 0): wide edges make glows and soft shadows.
    template <class Shape, class Shader>
    void FillShaded(const Shape& shape, const Shader& shade, float edge = 0) {
        const float fade = edge > 0 ? edge : unitsPerPixel_;
        // Blocks of pixels whose centre lies further from the edge than the block reaches
        // are all inside or all outside.
        constexpr int kBlock = 8;
        const float reach = static_cast<float>(kBlock) * 0.7072f * unitsPerPixel_ + fade;
        for (int by = rowFrom_; by < rowTo_; by += kBlock) {
            for (int bx = 0; bx < width_; bx += kBlock) {
                const int bw = std::min(kBlock, width_ - bx), bh = std::min(kBlock, height_ - by);
                const float d = shape(ToCell(static_cast<float>(bx) + static_cast<float>(bw) * 0.5f,
                                             static_cast<float>(by) + static_cast<float>(bh) * 0.5f));
                if (d > reach) continue;
                const bool inside = d < -reach;
                for (int py = by; py < by + bh; ++py) {
                    for (int px = bx; px < bx + bw; ++px) {
                        const engine::Vec2 p = ToCell(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f);
                        const float coverage = inside ? 1.0f : std::clamp(0.5f - shape(p) / fade, 0.0f, 1.0f);
                        if (coverage > 0) Blend(px, py, shade(p), coverage);
                    }
                }
            }
        }
    }

private:
    engine::Vec2 ToCell(float px, float py) const {
        return {(px - static_cast<float>(width_) * 0.5f) * unitsPerPixel_,
                (static_cast<float>(height_) * 0.5f - py) * unitsPerPixel_};
    }
    void Blend(int px, int py, engine::Color c, float coverage);

    engine::Texture& target_;
    int x_, y_, width_, height_;
    int rowFrom_, rowTo_;
    float unitsPerPixel_;
};

}  // namespace hop::content::art
