#include "content/art/sprite_atlas.h"

#include <algorithm>
#include <numeric>

#include "engine/core/small_sort.h"

namespace hop::content::art {

std::unique_ptr<SpriteAtlas> SpriteAtlas::Paint(std::string name, std::vector<SpriteRecipe> recipes, int width,
                                                int padding) {
    // Tallest first, left to right in shelves: good enough for a few dozen pictures.
    std::vector<std::size_t> order(recipes.size());
    std::iota(order.begin(), order.end(), 0);
    engine::StableSmallSort(order.begin(), order.end(),
                            [&](std::size_t a, std::size_t b) { return recipes[a].height > recipes[b].height; });
    struct Spot {
        int x, y;
    };
    std::vector<Spot> spots(recipes.size());
    int x = padding, y = padding, shelf = 0;
    for (std::size_t i : order) {
        const SpriteRecipe& r = recipes[i];
        if (x + r.width + padding > width) {
            x = padding;
            y += shelf + padding;
            shelf = 0;
        }
        spots[i] = {x, y};
        x += r.width + padding;
        shelf = std::max(shelf, r.height);
    }
    // Heights in steps of 64 keep the texture's rows aligned for uploads.
    const int height = (y + shelf + padding + 63) / 64 * 64;

    auto atlas = std::make_unique<SpriteAtlas>();
    atlas->name = std::move(name);
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        const SpriteRecipe& r = recipes[i];
        atlas->regions.push_back({r.name, {static_cast<float>(spots[i].x), static_cast<float>(spots[i].y),
                                           static_cast<float>(r.width), static_cast<float>(r.height)}});
    }
    // Kept beside the texture: once the GPU has its copy the pixels go, and a new GL context
    // has them painted again.
    auto paintAll = [recipes = std::move(recipes), spots = std::move(spots), width, height] {
        engine::Texture sheet(width, height, engine::Rgba8{255, 255, 255, 0});
        for (std::size_t i = 0; i < recipes.size(); ++i) {
            const SpriteRecipe& r = recipes[i];
            SpritePainter painter(sheet, spots[i].x, spots[i].y, r.width, r.height);
            if (r.paint) r.paint(painter);
        }
        return std::move(sheet.pixels);
    };
    auto texture = std::make_shared<engine::Texture>();
    texture->width = width;
    texture->height = height;
    texture->pixels = paintAll();
    texture->repaint = std::move(paintAll);
    atlas->texture = std::move(texture);
    return atlas;
}

const engine::Rect* SpriteAtlas::Find(std::string_view sprite) const {
    for (const Region& r : regions) {
        if (r.name == sprite) return &r.rect;
    }
    return nullptr;
}

}  // namespace hop::content::art
