#pragma once
#include "engine/core/component.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"

namespace engine {

/// Which mesh an object shows.
class MeshFilter final : public Component {
    HOP_COMPONENT(MeshFilter)
public:
    Mesh* mesh = nullptr;
    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;
};

/// Draws the object's mesh with its own material.
class MeshRenderer final : public Component {
    HOP_COMPONENT(MeshRenderer)
public:
    Material material;
    /// World-space bounds of the mesh (a unit cube when the object has no mesh).
    Bounds WorldBounds() const;
    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
