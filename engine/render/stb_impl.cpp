// The one translation unit that compiles the image decoder and encoder and the glyph
// rasteriser. They are third-party single-header libraries: their own warnings are silenced
// here, and only here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wunused"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wtype-limits"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#if defined(__clang__)
#pragma GCC diagnostic ignored "-Wcomma"
#pragma GCC diagnostic ignored "-Wextra-semi-stmt"
#endif

// Screenshots are PNG; the desktop also reads JPEG (the page only ever has its own PNGs, and
// carries no JPEG decoder). Files are read by our own code, so the libraries never touch
// stdio, and a hostile header cannot ask for a giant allocation.
#define STBI_ONLY_PNG
#ifndef __EMSCRIPTEN__
#define STBI_ONLY_JPEG
#endif
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS (1 << 14)
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdlib>
#include <cstring>

#include "engine/render/fast_deflate.h"

// The encoder's own compressor stalls on the long runs a screen is made of; ours does one pass.
static unsigned char* HopZlibCompress(unsigned char* data, int size, int* outSize, int /*quality*/) {
    std::vector<std::uint8_t> z = engine::ZlibCompressRuns(data, static_cast<std::size_t>(size));
    auto* out = static_cast<unsigned char*>(std::malloc(z.size()));
    if (!out) return nullptr;
    std::memcpy(out, z.data(), z.size());
    *outSize = static_cast<int>(z.size());
    return out;
}
#define STBIW_ZLIB_COMPRESS HopZlibCompress

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

// Fonts are baked with the rectangle packer that comes with the rasteriser.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#pragma GCC diagnostic pop
