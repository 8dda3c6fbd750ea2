#pragma once
#include "engine/core/component.h"

namespace engine {

class Rigidbody;

/// An axis-aligned box in world space.
struct Bounds {
    Vec3 min{};
    Vec3 max{};
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
    bool Overlaps(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
};

struct Ray {
    Vec3 origin;
    Vec3 direction;  ///< unit length
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
};

/// A contact volume. Colliders take part in physics while they are active and enabled.
class Collider : public Component {
    HOP_COMPONENT_BASE(Collider, Component)

    bool isTrigger = false;
    Vec3 center{};  ///< in the object's own space

    virtual Bounds WorldBounds() const = 0;
    virtual bool ContainsPoint(Vec3 world) const = 0;
    /// The first crossing of the ray with this collider's surface within maxDistance.
    virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
    /// The rigid body on this object or the nearest one above it.
    Rigidbody* AttachedRigidbody() const;

    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    enum class Shape : std::uint8_t { Other, Sphere, Box };

    std::int32_t physicsSlot_ = -1;
    std::uint32_t physicsId_ = 0;  // stable while registered; names it in contact pairs
    Shape shape_ = Shape::Other;   // set when the physics world takes it in
};

class SphereCollider final : public Collider {
    HOP_COMPONENT_OF(SphereCollider, Collider)
public:
    float radius = 0.5f;  ///< scaled by the largest axis of the object's world scale

    Vec3 WorldCenter() const;
    float WorldRadius() const;
    /// The world radius of a sphere of `radius` placed by `localToWorld`: scaled by the
    /// longest of its axes.
    static float WorldRadiusOf(float radius, const Mat4& localToWorld);
    Bounds WorldBounds() const override;
    bool ContainsPoint(Vec3 world) const override;
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;
};

/// A box in the object's own space (so it turns and scales with the object).
class BoxCollider final : public Collider {
    HOP_COMPONENT_OF(BoxCollider, Collider)
public:
    Vec3 size{1, 1, 1};

    Bounds WorldBounds() const override;
    bool ContainsPoint(Vec3 world) const override;
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    /// The point of the box nearest to `world`.
    Vec3 ClosestPoint(Vec3 world) const;
    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;
};

}  // namespace engine
