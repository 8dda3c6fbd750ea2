#pragma once
#include <span>

#include "content/background_art.h"
#include "engine/render/texture.h"

namespace hop::testing {

/// One row per song: its three backgrounds side by side, each with its tile colour as a
/// swatch near the bottom, where the track stands in the game.
inline engine::Texture ContactSheet(std::span<const int> songs, int thumbW, int thumbH) {
    constexpr int kGap = 6;
    const int rows = static_cast<int>(songs.size());
    engine::Texture sheet(3 * thumbW + 4 * kGap, rows * thumbH + (rows + 1) * kGap, {40, 40, 48, 255});
    for (int row = 0; row < rows; ++row) {
        const auto tiles = content::ThemeTileColors(songs[static_cast<std::size_t>(row)]);
        for (int layer = 0; layer < 3; ++layer) {
            const engine::Texture t = content::PaintBackground(songs[static_cast<std::size_t>(row)], layer, thumbW, thumbH);
            const int ox = kGap + layer * (thumbW + kGap), oy = kGap + row * (thumbH + kGap);
            for (int y = 0; y < thumbH; ++y) {
                for (int x = 0; x < thumbW; ++x) sheet.SetPixel(ox + x, oy + y, t.Pixel(x, y));
            }
            const engine::Rgba8 swatch = engine::ToRgba8(tiles[static_cast<std::size_t>(layer)]);
            for (int y = thumbH * 7 / 10; y < thumbH * 7 / 10 + thumbH / 14; ++y) {
                for (int x = thumbW * 3 / 10; x < thumbW * 7 / 10; ++x) sheet.SetPixel(ox + x, oy + y, swatch);
            }
        }
    }
    return sheet;
}

}  // namespace hop::testing
