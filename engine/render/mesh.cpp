/*
 * Fits a mesh's local bounds around its vertex positions; an empty mesh gets a zero box.
 */
#include "engine/render/mesh.h"

#include <algorithm>

namespace engine {

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vec3{};
        return;
    }
    // Starts from a real vertex: x values 2 and 5 give 2 to 5, not 0 to 5.
    boundsMin = boundsMax = vertices.front().position;
    for (const MeshVertex& v : vertices) {
        boundsMin = {std::min(boundsMin.x, v.position.x), std::min(boundsMin.y, v.position.y),
                     std::min(boundsMin.z, v.position.z)};
        boundsMax = {std::max(boundsMax.x, v.position.x), std::max(boundsMax.y, v.position.y),
                     std::max(boundsMax.z, v.position.z)};
    }
}

}  // namespace engine
