#include "content/art/sprite_painter.h"

namespace hop::content::art {

namespace {
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

void SpritePainter::Blend(int px, int py, engine::Color c, float coverage) {
    if (coverage >= 1 && c.a >= 1) {
        target_.SetPixel(x_ + px, y_ + py, {Byte(c.r), Byte(c.g), Byte(c.b), 255});
        return;
    }
    const engine::Rgba8 dst = target_.Pixel(x_ + px, y_ + py);
    const float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
    const float da = static_cast<float>(dst.a) / 255.0f;
    const float outA = sa + da * (1 - sa);
    engine::Color out{c.r, c.g, c.b, outA};
    if (outA > 1e-6f) {
        // Straight alpha: colours weigh by their share of the result. A clear pixel takes the
        // new colour outright, so the soft edge of a shape never fringes towards black.
        const float keep = da * (1 - sa) / outA, take = sa / outA;
        out.r = c.r * take + static_cast<float>(dst.r) / 255.0f * keep;
        out.g = c.g * take + static_cast<float>(dst.g) / 255.0f * keep;
        out.b = c.b * take + static_cast<float>(dst.b) / 255.0f * keep;
    }
    target_.SetPixel(x_ + px, y_ + py, {Byte(out.r), Byte(out.g), Byte(out.b), Byte(out.a)});
}

}  // namespace hop::content::art
