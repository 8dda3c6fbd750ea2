/*
 * Computes a mesh's world-space box on request and reports fields to an inspector. Enabling puts
 * the renderer in the world's render registry and disabling takes it out, so the two calls must
 * stay paired.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/render_registry.h"

namespace engine {

void MeshFilter::Inspect(FieldWriter& w) const { w.Field("mesh", mesh ? mesh->name : std::string()); }

Bounds MeshRenderer::WorldBounds() const {
    Vec3 lo{-0.5f, -0.5f, -0.5f};
    Vec3 hi{0.5f, 0.5f, 0.5f};
    if (auto* filter = Object().GetComponent<MeshFilter>(); filter && filter->mesh) {
        lo = filter->mesh->boundsMin;
        hi = filter->mesh->boundsMax;
    }
    const Mat4& m = GetTransform().LocalToWorld();
    // Both ends start at a real transformed corner; starting from zero would stretch the box to
    // the world origin.
    Bounds b{m.MultiplyPoint(lo), m.MultiplyPoint(lo)};
    // Bits 0, 1 and 2 of i choose high or low x, y and z, so i = 5 gives (hi.x, lo.y, hi.z).
    // Rotation can make any corner the extreme one, so all eight are tested.
    for (int i = 0; i < 8; ++i) {
        Vec3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        Vec3 p = m.MultiplyPoint(corner);
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    return b;
}

void MeshRenderer::OnEnable() { GetWorld().Renderables().Add(*this); }
void MeshRenderer::OnDisable() { GetWorld().Renderables().Remove(*this); }

void MeshRenderer::Inspect(FieldWriter& w) const {
    w.Field("enabled", Enabled());
    w.Field("material", material.name);
    w.Field("color", material.color);
    for (const NamedColor& c : material.colors) w.Field(c.name, c.color);
}

}  // namespace engine
