#pragma once
#include <cstddef>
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

/// An atlas painted a slice at a time (a band of rows of one sprite), so that it can be
/// painted ahead in the time frames leave over; the same pixels as SpriteAtlas::Paint.
class AtlasPainting {
public:
    /// Packs the recipes as SpriteAtlas::Paint does; painting waits for the slices.
    AtlasPainting(std::string name, std::vector<SpriteRecipe> recipes, int width, int padding);
    /// Paints the next slice; false when the atlas was whole already.
    bool PaintSlice();
    bool Done() const;
    /// Paints what is left and hands the atlas out; call once.
    std::unique_ptr<SpriteAtlas> Finish();

private:
    std::unique_ptr<SpriteAtlas> atlas_;
    std::vector<SpriteRecipe> recipes_;
    // Slices go: the texture made, filled clear in bands of rows, then each sprite in bands.
    std::shared_ptr<engine::Texture> texture_;
    int width_ = 0, height_ = 0;
    std::size_t recipe_ = 0;  ///< the sprite being painted
    int row_ = 0;             ///< its next row
};

}  // namespace hop::content::art
