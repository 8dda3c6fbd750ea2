#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/gl/gl_api.h"
#include "engine/render/texture.h"

namespace engine {

/// GL textures for our textures: each uploaded once, again only when its version changes.
/// Entries hold their texture weakly; a texture that has gone frees its entry, whose GL
/// name the next new texture reuses, so a stream of screenshots creates no GL objects.
/// Once uploaded, a texture that can repaint its pixels lets them go: the GPU's copy is the
/// only one, and a new cache (a new context) has them painted again. A mask goes up as
/// white with its alpha, as the quad shader samples every texture.
class GlTextureCache {
public:
    GlTextureCache() = default;
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    /// The GL name for the texture, uploading it first when needed; 0 for an invalid one or
    /// one whose pixels could not be painted again.
    GLuint Get(const std::shared_ptr<const Texture>& texture, std::uint32_t version = 0);
    /// A GL name for `texture` that the caller fills on the GPU (a picture copied there,
    /// which holds no pixels of its own): it is never uploaded, and is reused once the
    /// texture has gone.
    GLuint Adopt(const std::shared_ptr<const Texture>& texture);
    /// Sends up to `budgetBytes` more of a texture's rows ahead of its first draw (a frame
    /// that then draws it sends only what is left); true once all of it is on the GPU, or
    /// when it cannot be sent.
    bool UploadAhead(const std::shared_ptr<const Texture>& texture, std::size_t budgetBytes);
    /// Sets the bound texture's sampling as every texture of ours has it: linear, clamped.
    static void SetSampling();
    /// The GL name of a texture adopted or uploaded; 0 when it has none.
    GLuint Find(const Texture& texture);
    /// Textures uploaded since the cache was made.
    std::size_t Uploads() const { return uploads_; }
    /// Pixel bytes those uploads sent.
    std::int64_t UploadedBytes() const { return uploadedBytes_; }
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        const Texture* key = nullptr;
        std::weak_ptr<const Texture> texture;
        std::uint32_t version = 0;
        GLuint name = 0;
        bool adopted = false;
        int rowsSent = -1;  // of a texture being sent ahead; -1 once it is all there
    };
    /// The live entry of a texture, or null.
    Entry* Held(const Texture& texture);
    /// A free entry (or a new one, with its GL name) taken for `texture`, nothing sent yet.
    Entry& Claim(const std::shared_ptr<const Texture>& texture, std::uint32_t version);
    /// Sends rows [from, to) of a texture whose storage is made; the pixels go after the last.
    void SendRows(Entry& e, const Texture& texture, int to);
    /// False when the pixels could not be had (the texture is then invalid, and not tried again).
    bool Upload(Entry& e, const Texture& texture);

    std::vector<Entry> entries_;
    std::size_t uploads_ = 0;
    std::int64_t uploadedBytes_ = 0;
};

}  // namespace engine
