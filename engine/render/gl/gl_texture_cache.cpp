/*
 * Maps each live texture to a GL name and moves its pixels to the GPU, either whole when a draw
 * asks through Get or some rows at a time through UploadAhead. Both paths share one entry list,
 * where Held finds a texture's entry and Claim reuses an expired one or adds another. An entry's
 * rowsSent joins the paths: zero or more means a transfer is under way, -1 that none is. The GL
 * calls need the context that owns these names to be current.
 */
#include "engine/render/gl/gl_texture_cache.h"

#include <algorithm>

namespace engine {

void GlTextureCache::SetSampling() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlTextureCache::~GlTextureCache() {
    for (Entry& e : entries_) glDeleteTextures(1, &e.name);
}

GLuint GlTextureCache::Get(const std::shared_ptr<const Texture>& texture, std::uint32_t version) {
    if (!texture) return 0;
    if (Entry* e = Held(*texture)) {
        // Tested before Valid, because an adopted picture may hold no pixels and its contents were
        // put there by the caller.
        if (e->adopted) return e->name;
        if (!texture->Valid()) return 0;
        // With a changed version this is skipped, since the full upload below replaces the rows
        // already sent.
        if (e->rowsSent >= 0 && e->version == version) SendRows(*e, *texture, texture->height);  // the rest, now
        if (e->version != version) {
            e->version = version;
            if (!Upload(*e, *texture)) return 0;
        }
        return e->name;
    }
    if (!texture->Valid()) return 0;
    // The reference points into entries_, so it must not be kept across another Claim, which may
    // grow the vector.
    Entry& e = Claim(texture, version);
    return Upload(e, *texture) ? e.name : 0;
}

GlTextureCache::Entry* GlTextureCache::Held(const Texture& texture) {
    for (Entry& e : entries_) {
        // The address alone is not enough: a new texture can be allocated where a gone one was,
        // and the expired weak pointer tells them apart.
        if (e.key == &texture && !e.texture.expired()) return &e;
    }
    return nullptr;
}

bool GlTextureCache::UploadAhead(const std::shared_ptr<const Texture>& texture, std::size_t budgetBytes) {
    if (!texture || texture->format != PixelFormat::Rgba8) return true;  // masks are small: sent when drawn
    Entry* e = Held(*texture);
    if (e && e->rowsSent < 0) return true;
    if (!e) {
        if (!texture->RestorePixels()) return true;
        e = &Claim(texture, 0);
        e->rowsSent = 0;
        glBindTexture(GL_TEXTURE_2D, e->name);
        // Null data makes storage of the full size without filling it, which glTexSubImage2D needs
        // before it can send rows.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        SetSampling();
        ++uploads_;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(texture->width) * 4;
    // At least one row goes per call, so a tiny budget still finishes. With 524288 bytes and a
    // width of 2048, a row is 8192 bytes and 64 rows go.
    const int rows = static_cast<int>(std::max<std::size_t>(1, budgetBytes / rowBytes));
    SendRows(*e, *texture, std::min(texture->height, e->rowsSent + rows));
    return e->rowsSent < 0;
}

void GlTextureCache::SendRows(Entry& e, const Texture& texture, int to) {
    if (!texture.RestorePixels()) {  // shed meanwhile, and not to be had again: drawn plain
        e.rowsSent = -1;
        return;
    }
    const int from = e.rowsSent;
    glBindTexture(GL_TEXTURE_2D, e.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::size_t rowBytes = static_cast<std::size_t>(texture.width) * 4;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, from, texture.width, to - from, GL_RGBA, GL_UNSIGNED_BYTE,
                    texture.pixels.data() + rowBytes * static_cast<std::size_t>(from));
    uploadedBytes_ += static_cast<std::int64_t>(rowBytes * static_cast<std::size_t>(to - from));
    e.rowsSent = to;
    if (to == texture.height) {
        e.rowsSent = -1;
        texture.ShedPixels();
    }
}

GlTextureCache::Entry& GlTextureCache::Claim(const std::shared_ptr<const Texture>& texture, std::uint32_t version) {
    Entry* e = nullptr;
    for (Entry& free : entries_) {
        if (free.texture.expired()) {
            e = &free;
            break;
        }
    }
    if (!e) {
        e = &entries_.emplace_back();
        glGenTextures(1, &e->name);
    }
    e->key = texture.get();
    e->texture = texture;
    e->version = version;
    e->adopted = false;
    // Get takes -1 as complete, so a caller that sends rows in steps must set 0 itself.
    e->rowsSent = -1;
    return *e;
}

GLuint GlTextureCache::Adopt(const std::shared_ptr<const Texture>& texture) {
    Entry& e = Claim(texture, 0);
    e.adopted = true;
    return e.name;
}

GLuint GlTextureCache::Find(const Texture& texture) {
    const Entry* e = Held(texture);
    return e ? e->name : 0;
}

bool GlTextureCache::Upload(Entry& e, const Texture& texture) {
    e.rowsSent = -1;
    if (!texture.RestorePixels()) return false;
    glBindTexture(GL_TEXTURE_2D, e.name);
    // Rows are packed without padding. Under GL's default alignment of 4, a mask 3 wide, with 6
    // bytes a row, would be read as 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go up from the top of the picture, so v = 0 is its top edge.
    if (texture.format == PixelFormat::Mask8) {
        // WebGL has no texture swizzle, so a one-channel format would sample as red, not as
        // white: luminance 255 beside the mask samples exactly as an RGBA atlas of white did,
        // at half its size.
        std::vector<std::uint8_t> wide(texture.pixels.size() * 2, 255);
        // Mask bytes 0 and 128 become 255, 0, 255, 128.
        for (std::size_t i = 0; i < texture.pixels.size(); ++i) wide[i * 2 + 1] = texture.pixels[i];
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, texture.width, texture.height, 0, GL_LUMINANCE_ALPHA,
                     GL_UNSIGNED_BYTE, wide.data());
        uploadedBytes_ += static_cast<std::int64_t>(wide.size());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture.pixels.data());
        uploadedBytes_ += static_cast<std::int64_t>(texture.pixels.size());
    }
    texture.ShedPixels();
    SetSampling();
    ++uploads_;
    return true;
}

}  // namespace engine
