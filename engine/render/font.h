#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/texture.h"
#include "engine/storage/resources.h"

namespace engine {

/// One baked glyph: where it sits in the atlas and how it stands on the baseline, in the
/// atlas's pixels (the size the font was baked at).
struct Glyph {
    int atlasX = 0, atlasY = 0;       ///< top-left corner in the atlas
    int width = 0, height = 0;        ///< of its bitmap; zero for a blank
    float offsetX = 0, offsetY = 0;   ///< from the pen on the baseline to the bitmap's top left (y down)
    float advance = 0;                ///< pen movement to the next glyph
};

/// A font baked into an atlas: printable ASCII, white glyphs whose alpha is the coverage
/// (a mask, or an RGBA picture of the same).
/// Texts and 3D texts scale it to their size; anything outside the baked range draws as '?'.
class Font : public Asset {
    HOP_ASSET(Font)

    static constexpr char32_t kFirst = 32;
    static constexpr char32_t kLast = 126;

    std::string name;
    std::shared_ptr<const Texture> atlas;
    float bakedPixelSize = 0;  ///< the em size the glyphs were baked at
    float ascent = 0;          ///< baseline below the top of a line, in baked pixels
    float lineHeight = 0;      ///< from one baseline to the next, in baked pixels
    std::array<Glyph, kLast - kFirst + 1> glyphs{};

    const Glyph& Find(char32_t c) const {
        if (c < kFirst || c > kLast) c = U'?';
        return glyphs[c - kFirst];
    }
    /// Width of one line of `text` drawn at `pixelSize`.
    float LineWidth(std::string_view text, float pixelSize) const {
        if (bakedPixelSize <= 0) return 0;
        float pen = 0;
        for (char c : text) pen += Find(static_cast<unsigned char>(c)).advance;
        return pen * pixelSize / bakedPixelSize;
    }
};

}  // namespace engine
