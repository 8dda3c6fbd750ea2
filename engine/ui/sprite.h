#pragma once
#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "engine/storage/resources.h"
#include "engine/ui/rect.h"

namespace engine {

/// A named region of a texture: what a UI image shows. Several sprites may share one
/// texture (an atlas); the registry hands them out by path.
class Sprite : public Asset {
public:
    Sprite() = default;
    Sprite(std::string name_, std::shared_ptr<const Texture> texture_, Rect region_)
        : name(std::move(name_)), texture(std::move(texture_)), region(region_) {}
    /// The whole texture.
    Sprite(std::string name_, std::shared_ptr<const Texture> texture_)
        : name(std::move(name_)), texture(std::move(texture_)) {
        if (texture) region = {0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    }

    std::string name;
    std::shared_ptr<const Texture> texture;
    Rect region;  ///< in texture pixels, origin at the top left of the texture
};

}  // namespace engine
