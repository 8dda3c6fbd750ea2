#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/art/sprite_painter.h"
#include "engine/render/texture.h"
#include "engine/storage/resources.h"
#include "engine/ui/rect.h"

namespace hop::content::art {

/// One picture to paint into an atlas: its name, its size in pixels and how to paint it.
struct SpriteRecipe {
    std::string name;
    int width = 0, height = 0;
    std::function<void(SpritePainter&)> paint;
};

/// Many sprites painted into one texture, so the UI draws them in few calls; the registry
/// hands out the regions as sprites.
class SpriteAtlas : public engine::Asset {
    HOP_ASSET(SpriteAtlas)

    struct Region {
        std::string name;
        engine::Rect rect;  ///< in texture pixels, origin at the top left
    };

    /// Packs the recipes in shelves `width` pixels wide, `padding` clear pixels around each
    /// (so filtering never bleeds one into the next), and paints them.
    static std::unique_ptr<SpriteAtlas> Paint(std::string name, std::vector<SpriteRecipe> recipes, int width,
                                              int padding);

    std::string name;
    std::shared_ptr<const engine::Texture> texture;
    std::vector<Region> regions;

    /// The region of the named sprite, or null.
    const engine::Rect* Find(std::string_view sprite) const;
};

}  // namespace hop::content::art
