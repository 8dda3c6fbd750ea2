#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "engine/storage/resources.h"
#include "engine/ui/rect.h"

namespace engine {

/// A named region of a texture: what a UI image shows. Several sprites may share one
/// texture (an atlas); the registry hands them out by path.
class Sprite : public Asset {
    HOP_ASSET(Sprite)

    /// Makes the texture of a painted sprite: on first use, and again whenever the texture's
    /// pixels are wanted after the GPU's copy became the only one (a new GL context).
    using Painter = std::function<Texture()>;

    Sprite() = default;
    Sprite(std::string name_, std::shared_ptr<const Texture> texture_, Rect region_)
        : name(std::move(name_)), texture(std::move(texture_)), region(region_) {}
    /// The whole texture.
    Sprite(std::string name_, std::shared_ptr<const Texture> texture_)
        : name(std::move(name_)), texture(std::move(texture_)) {
        if (texture) region = {0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    }
    /// A sprite of `width` x `height` pixels painted on first use: a run that never draws it
    /// (headless play) never pays for its pixels.
    Sprite(std::string name_, int width, int height, Painter paint)
        : name(std::move(name_)),
          region{0, 0, static_cast<float>(width), static_cast<float>(height)},
          paint_(std::move(paint)) {}

    /// Paints the texture if it still waits for its first use; cheap afterwards. Drawing code
    /// calls it before it reads `texture`.
    void Render() const {
        if (!paint_) return;
        Painter paint = std::move(paint_);
        paint_ = nullptr;
        auto painted = std::make_shared<Texture>(paint());
        painted->repaint = [paint = std::move(paint)] { return paint().pixels; };
        texture = std::move(painted);
    }
    /// Whether the pixels still wait for their first use.
    bool Pending() const { return static_cast<bool>(paint_); }

    std::string name;
    mutable std::shared_ptr<const Texture> texture;  ///< null while a painted sprite is pending
    Rect region;  ///< in texture pixels, origin at the top left of the texture

private:
    mutable Painter paint_;
};

}  // namespace engine
