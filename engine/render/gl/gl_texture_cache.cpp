#include "engine/render/gl/gl_texture_cache.h"

namespace engine {

GlTextureCache::~GlTextureCache() {
    for (Entry& e : entries_) glDeleteTextures(1, &e.name);
}

GLuint GlTextureCache::Get(const std::shared_ptr<const Texture>& texture, std::uint32_t version) {
    if (!texture || !texture->Valid()) return 0;
    Entry* free = nullptr;
    for (Entry& e : entries_) {
        if (e.texture.expired()) {
            if (!free) free = &e;
            continue;
        }
        if (e.key != texture.get()) continue;
        if (e.version != version) {
            e.version = version;
            Upload(e, *texture);
        }
        return e.name;
    }
    if (!free) {
        entries_.push_back({});
        free = &entries_.back();
        glGenTextures(1, &free->name);
    }
    free->key = texture.get();
    free->texture = texture;
    free->version = version;
    Upload(*free, *texture);
    return free->name;
}

void GlTextureCache::Upload(Entry& e, const Texture& texture) {
    glBindTexture(GL_TEXTURE_2D, e.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go up from the top of the picture, so v = 0 is its top edge.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ++uploads_;
}

}  // namespace engine
