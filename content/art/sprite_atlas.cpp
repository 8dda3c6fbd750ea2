#include "content/art/sprite_atlas.h"

#include <algorithm>
#include <numeric>

#include "content/art/slices.h"
#include "engine/core/small_sort.h"

namespace hop::content::art {

namespace {

/// Packs the recipes' regions into `atlas`, tallest first, left to right in shelves (good
/// enough for a few dozen pictures); the texture's height.
int Pack(SpriteAtlas& atlas, const std::vector<SpriteRecipe>& recipes, int width, int padding) {
    std::vector<std::size_t> order(recipes.size());
    std::iota(order.begin(), order.end(), 0);
    engine::StableSmallSort(order.begin(), order.end(),
                            [&](std::size_t a, std::size_t b) { return recipes[a].height > recipes[b].height; });
    atlas.regions.resize(recipes.size());
    int x = padding, y = padding, shelf = 0;
    for (std::size_t i : order) {
        const SpriteRecipe& r = recipes[i];
        if (x + r.width + padding > width) {
            x = padding;
            y += shelf + padding;
            shelf = 0;
        }
        atlas.regions[i] = {r.name, {static_cast<float>(x), static_cast<float>(y), static_cast<float>(r.width),
                                     static_cast<float>(r.height)}};
        x += r.width + padding;
        shelf = std::max(shelf, r.height);
    }
    // Heights in steps of 64 keep the texture's rows aligned for uploads.
    return (y + shelf + padding + 63) / 64 * 64;
}

/// The whole atlas painted at once. Kept beside the texture: once the GPU has its copy the
/// pixels go, and a new GL context has them painted again.
engine::Texture::Repaint PaintAll(std::vector<SpriteRecipe> recipes, std::vector<SpriteAtlas::Region> regions,
                                  int width, int height) {
    return [recipes = std::move(recipes), regions = std::move(regions), width, height] {
        engine::Texture sheet(width, height, engine::Rgba8{255, 255, 255, 0});
        for (std::size_t i = 0; i < recipes.size(); ++i) {
            const SpriteRecipe& r = recipes[i];
            const engine::Rect& at = regions[i].rect;
            SpritePainter painter(sheet, static_cast<int>(at.x), static_cast<int>(at.y), r.width, r.height);
            if (r.paint) r.paint(painter);
        }
        return std::move(sheet.pixels);
    };
}

}  // namespace

std::unique_ptr<SpriteAtlas> SpriteAtlas::Paint(std::string name, std::vector<SpriteRecipe> recipes, int width,
                                                int padding) {
    auto atlas = std::make_unique<SpriteAtlas>();
    atlas->name = std::move(name);
    const int height = Pack(*atlas, recipes, width, padding);
    auto texture = std::make_shared<engine::Texture>();
    texture->width = width;
    texture->height = height;
    texture->repaint = PaintAll(std::move(recipes), atlas->regions, width, height);
    texture->pixels = texture->repaint();
    atlas->texture = std::move(texture);
    return atlas;
}

AtlasPainting::AtlasPainting(std::string name, std::vector<SpriteRecipe> recipes, int width, int padding)
    : atlas_(std::make_unique<SpriteAtlas>()), recipes_(std::move(recipes)) {
    atlas_->name = std::move(name);
    width_ = width;
    height_ = Pack(*atlas_, recipes_, width, padding);
}

bool AtlasPainting::PaintSlice() {
    if (!texture_) {
        texture_ = std::make_shared<engine::Texture>();
        texture_->pixels.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
        return true;
    }
    if (texture_->height == 0) {
        std::vector<std::uint8_t>& pixels = texture_->pixels;
        std::size_t i = pixels.size();
        const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
        // The clear texture is megabytes to fill for a big atlas: bands of rows, too.
        const std::size_t rows = static_cast<std::size_t>(RowsPerSlice(width_)) * 16;
        pixels.resize(std::min(i + rowBytes * rows, rowBytes * static_cast<std::size_t>(height_)));
        for (; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;  // clear white
        if (pixels.size() == rowBytes * static_cast<std::size_t>(height_)) {
            texture_->width = width_;
            texture_->height = height_;
        }
        return true;
    }
    // The next band of the next sprite that paints.
    while (recipe_ < recipes_.size() && (!recipes_[recipe_].paint || row_ >= recipes_[recipe_].height)) {
        ++recipe_;
        row_ = 0;
    }
    if (recipe_ >= recipes_.size()) return false;
    const SpriteRecipe& r = recipes_[recipe_];
    const engine::Rect& at = atlas_->regions[recipe_].rect;
    // Blocks of the painter are 8 rows: bands keep to them.
    const int rows = RowsPerSlice(r.width, 8, kSpritePixelsPerSlice);
    SpritePainter painter(*texture_, static_cast<int>(at.x), static_cast<int>(at.y), r.width, r.height, row_, row_ + rows);
    r.paint(painter);
    row_ += rows;
    return true;
}

bool AtlasPainting::Done() const {
    if (!texture_ || texture_->height == 0) return false;
    for (std::size_t i = recipe_; i < recipes_.size(); ++i) {
        if (recipes_[i].paint && (i > recipe_ || row_ < recipes_[i].height)) return false;
    }
    return true;
}

std::unique_ptr<SpriteAtlas> AtlasPainting::Finish() {
    while (PaintSlice()) {
    }
    texture_->repaint = PaintAll(std::move(recipes_), atlas_->regions, width_, height_);
    atlas_->texture = std::move(texture_);
    return std::move(atlas_);
}

const engine::Rect* SpriteAtlas::Find(std::string_view sprite) const {
    for (const Region& r : regions) {
        if (r.name == sprite) return &r.rect;
    }
    return nullptr;
}

}  // namespace hop::content::art
