#pragma once
#include <cstdint>
#include <string>
#include <string_view>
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
    HOP_ASSET(Mesh)

    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    Vec3 boundsMin{-0.5f, -0.5f, -0.5f};
    Vec3 boundsMax{0.5f, 0.5f, 0.5f};

    void RecalculateBounds();
};

/// A colour a surface's shader reads by name (a tile base's two tints).
struct NamedColor {
    std::string name;
    Color color;
};

/// A named colour set of a surface; every renderer holds its own copy, so a change of
/// colour touches that object only.
struct Material {
    std::string name = "Default";
    Color color = Color::White();
    std::vector<NamedColor> colors{};

    /// Sets the named colour; only the first set of a name allocates.
    void SetColor(std::string_view colorName, Color c) {
        for (NamedColor& nc : colors) {
            if (nc.name == colorName) {
                nc.color = c;
                return;
            }
        }
        colors.push_back({std::string(colorName), c});
    }
    /// The named colour, or `fallback` when it was never set.
    Color GetColor(std::string_view colorName, Color fallback = Color::White()) const {
        for (const NamedColor& nc : colors) {
            if (nc.name == colorName) return nc.color;
        }
        return fallback;
    }
};

}  // namespace engine
