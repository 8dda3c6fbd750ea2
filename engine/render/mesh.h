#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/storage/resources.h"

namespace engine {

/// A corner of a triangle. Its colour is multiplied by the renderer's material colour, so a
/// model can be painted in several colours and still be tinted as a whole (a locked model
/// drawn dark, a tile blending to the theme's colour).
struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Rgba8 color{255, 255, 255, 255};
};

/// Triangles with their local bounds. Content generates them; the renderer uploads them.
class Mesh : public Asset {
public:
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    Vec3 boundsMin{-0.5f, -0.5f, -0.5f};
    Vec3 boundsMax{0.5f, 0.5f, 0.5f};

    void RecalculateBounds();
};

/// A named colour set of a surface; every renderer holds its own copy, so a change of
/// colour touches that object only.
struct Material {
    std::string name = "Default";
    Color color = Color::White();
};

}  // namespace engine
