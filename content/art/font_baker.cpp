/*
 * Turns the bytes of a TrueType font into a mask atlas and the metrics needed to lay out text with
 * it. BakeFont checks the data, has Pack try atlas sizes from small to large until the whole
 * character range fits, then copies the packed boxes into the font's glyph table. Pack runs again
 * from the atlas's repaint callback, so both runs must use the same bytes, size and dimensions for
 * the glyph table to stay true.
 */
#include "content/art/font_baker.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <vector>

namespace hop::content::art {

namespace {
constexpr int kPadding = 3;
constexpr int kCount = static_cast<int>(engine::Font::kLast - engine::Font::kFirst + 1);

void Say(const engine::LogSink& log, engine::LogCode code, const std::string& line) {
    if (log) log(code, line);
}

/// The glyphs' coverage packed into a w x h mask; empty when they do not fit.
std::vector<unsigned char> Pack(unsigned char* ttf, float pixelSize, int w, int h, std::vector<stbtt_packedchar>& packed) {
    std::vector<unsigned char> coverage(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, coverage.data(), w, h, 0, kPadding, nullptr)) return {};
    stbtt_PackSetOversampling(&pack, 1, 1);
    // STBTT_POINT_SIZE makes the size mean pixels to the em instead of ascent to descent.
    // BakeFont's metrics use the em mapping too, so the two must change together.
    const int ok = stbtt_PackFontRange(&pack, ttf, 0, STBTT_POINT_SIZE(pixelSize), static_cast<int>(engine::Font::kFirst),
                                       kCount, packed.data());
    stbtt_PackEnd(&pack);
    if (!ok) return {};
    return coverage;
}
}  // namespace

std::unique_ptr<engine::Font> BakeFont(std::span<const unsigned char> ttf, std::string name, float pixelSize,
                                       const engine::LogSink& log) {
    // The library reads the font in place and never writes to it.
    auto* data = const_cast<unsigned char*>(ttf.data());
    stbtt_fontinfo info;
    // stb_truetype is not told how long the data is, so anything shorter than the 12-byte header
    // is turned away before it is read.
    const int offset = ttf.size() >= 12 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&info, data, offset)) {
        Say(log, art_log::kFontNotTrueType,
            "Font " + name + ": the embedded data is not a TrueType font; texts fall back to no font");
        return nullptr;
    }
    std::vector<stbtt_packedchar> packed(static_cast<std::size_t>(kCount));
    // The smallest atlas that holds every glyph.
    const int sizes[][2] = {{512, 256}, {512, 512}, {1024, 512}, {1024, 1024}, {2048, 2048}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        std::vector<unsigned char> coverage = Pack(data, pixelSize, w, h, packed);
        // A failed try may leave some boxes in `packed`; the next size overwrites them.
        if (coverage.empty()) continue;

        auto font = std::make_unique<engine::Font>();
        // Moving the name inside the loop is fine because this pass returns; the message after the
        // loop is reached only with the name untouched.
        font->name = std::move(name);
        auto atlas = std::make_shared<engine::Texture>();
        atlas->width = w;
        atlas->height = h;
        atlas->format = engine::PixelFormat::Mask8;
        atlas->pixels = std::move(coverage);
        // The font's bytes are the program's own and stay: once the GPU has the atlas, a new
        // GL context has it baked again.
        atlas->repaint = [data, pixelSize, w, h] {
            // The boxes are needed by the packer but then dropped: the same inputs pack the same
            // way, so the font's glyphs already match.
            std::vector<stbtt_packedchar> again(static_cast<std::size_t>(kCount));
            return Pack(data, pixelSize, w, h, again);
        };
        font->atlas = std::move(atlas);
        font->bakedPixelSize = pixelSize;
        int ascent = 0, descent = 0, lineGap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
        const float scale = stbtt_ScaleForMappingEmToPixels(&info, pixelSize);
        font->ascent = static_cast<float>(ascent) * scale;
        // stb gives descent as a negative number, so subtracting it adds its depth. With ascent
        // 1600, descent -400, gap 0 and 2048 units to the em, a size of 64 gives 2000 / 32 = 62.5
        // pixels.
        font->lineHeight = static_cast<float>(ascent - descent + lineGap) * scale;
        for (int i = 0; i < kCount; ++i) {
            const stbtt_packedchar& c = packed[static_cast<std::size_t>(i)];
            engine::Glyph& g = font->glyphs[static_cast<std::size_t>(i)];
            g.atlasX = c.x0;
            g.atlasY = c.y0;
            g.width = c.x1 - c.x0;
            g.height = c.y1 - c.y0;
            g.offsetX = c.xoff;
            g.offsetY = c.yoff;
            g.advance = c.xadvance;
        }
        return font;
    }
    Say(log, art_log::kFontAtlasFull, "Font " + name + ": the glyphs do not fit an atlas; texts fall back to no font");
    return nullptr;
}

}  // namespace hop::content::art
