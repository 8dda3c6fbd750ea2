#pragma once
#include <cstdint>

namespace engine {

/// What the last frame cost the GL.
struct RenderStats {
    int drawCalls = 0;
    std::int64_t triangles = 0;
    int instances = 0;  ///< mesh instances and particles drawn instanced
    int textureUploads = 0;
    std::int64_t uploadBytes = 0;  ///< sent to buffers and textures: vertices, instances, quads, pixels
    std::int64_t textureBytes = 0;  ///< of them, the pixels of textures
};

}  // namespace engine
