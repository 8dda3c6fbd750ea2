#pragma once
#include <cstdint>

namespace engine {

/// What the last frame cost the GL.
struct RenderStats {
    int drawCalls = 0;
    std::int64_t triangles = 0;
    int instances = 0;  ///< mesh instances and particles drawn instanced
    int textureUploads = 0;
    int mergedVertices = 0;  ///< made for the merged buffer: an item unchanged since last frame keeps its own
};

}  // namespace engine
