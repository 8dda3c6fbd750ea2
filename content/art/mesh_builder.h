#pragma once
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/ui/rect.h"

namespace hop::content::art {

/// Where a primitive goes: scaled, then rotated, then moved.
struct Place {
    engine::Vec3 at{};
    engine::Quat rotation = engine::Quat::Identity();
    engine::Vec3 scale{1, 1, 1};
};

/// One point of a turned profile (distance from the axis, height) with its colour.
struct ProfilePoint {
    float radius;
    float y;
    engine::Color color = engine::Color::White();
};

/// Assembles a model out of primitives. Colours are given as they should look; the builder
/// stores them relative to the material colour the model is drawn with, so that material and
/// vertex colours multiply back to them (white vertices show the material as authored).
/// Triangles wind so that Cross(b - a, c - a) points out of the surface, along the normals.
class MeshBuilder {
public:
    explicit MeshBuilder(engine::Color materialColor = engine::Color::White()) : tint_(materialColor) {}

    /// A box with flat faces.
    void Box(const Place& place, engine::Vec3 size, engine::Color color);
    /// A box whose edges and corners are rounded by `radius`, with `steps` bands per edge.
    void RoundedBox(const Place& place, engine::Vec3 size, float radius, engine::Color color, int steps = 3);
    /// A slab: a rectangle with corners rounded by `cornerRadius` in plan, and top and bottom
    /// edges rounded by `bevel`. The top face gets `top`, the rest `side`.
    void RoundedSlab(const Place& place, engine::Vec3 size, float cornerRadius, float bevel, engine::Color top,
                     engine::Color side, int cornerSteps = 6, int bevelSteps = 3);
    /// A sphere of radius 1 made to measure by `place.scale`.
    void Sphere(const Place& place, engine::Color color, int segments = 20, int rings = 12);
    /// Turns a profile about the y axis; the profile runs from the bottom to the top round the
    /// outside (points on the axis close it). `smooth` blends normals across profile points;
    /// otherwise every band is flat in profile, for a crisp turned look. Two points at one
    /// place with different colours make a hard colour border.
    void Lathe(const Place& place, std::span<const ProfilePoint> profile, int segments, bool smooth);
    /// A closed cylinder along y, centred on the place.
    void Cylinder(const Place& place, float radius, float height, engine::Color color, int segments = 16);
    /// A cone along y from a base of `radius` at y = 0 to its tip at y = `height`.
    void Cone(const Place& place, float radius, float height, engine::Color color, int segments = 16);
    /// A ring around the y axis, or the arc of one from `fromDeg` to `toDeg` with round ends.
    void Torus(const Place& place, float major, float minor, engine::Color color, int segments = 24, int sides = 10,
               float fromDeg = 0, float toDeg = 360);
    /// A flat polygon in x and z (either winding, star-shaped around its centroid) raised
    /// along y from 0 to `height`.
    void Extrude(const Place& place, std::span<const engine::Vec2> outline, float height, engine::Color top,
                 engine::Color side);
    /// A sphere of flat facets (an icosahedron split `subdivisions` times); `paint` colours
    /// each facet from its centre's direction, `bump` moves each corner in or out.
    void FacetedSphere(const Place& place, int subdivisions, const std::function<engine::Color(engine::Vec3)>& paint,
                       const std::function<float(engine::Vec3)>& bump = {});
    /// A low cone of flat facets with a jagged rim and ridge, for hills and rocks.
    void FacetedMound(const Place& place, int segments, unsigned seed, engine::Color base, engine::Color peak);

    /// One triangle in model space; dropped when it has no area, turned to face along its
    /// normals otherwise. Normals are taken as given (unit length).
    void Triangle(const engine::MeshVertex& a, const engine::MeshVertex& b, const engine::MeshVertex& c);
    /// A flat facet of a solid, facing away from `inside`, a point within the solid.
    void FlatTriangle(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Color color, engine::Vec3 inside);

    std::size_t VertexCount() const { return vertices_.size(); }
    std::size_t TriangleCount() const { return indices_.size() / 3; }

    /// The finished mesh, its bounds recalculated.
    std::unique_ptr<engine::Mesh> Build(std::string name) const;

private:
    engine::Rgba8 Paint(engine::Color c) const;
    engine::MeshVertex Vertex(const Place& place, engine::Vec3 p, engine::Vec3 n, engine::Color c) const;
    /// Quad a-b-c-d in order around its edge.
    void Quad(const engine::MeshVertex& a, const engine::MeshVertex& b, const engine::MeshVertex& c,
              const engine::MeshVertex& d);

    engine::Color tint_;
    std::vector<engine::MeshVertex> vertices_;
    std::vector<std::uint16_t> indices_;
};

/// `c` darkened to `f` of itself.
inline engine::Color Shade(engine::Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

/// Where a point of a place's local space lands.
engine::Vec3 Apply(const Place& place, engine::Vec3 p);

}  // namespace hop::content::art
