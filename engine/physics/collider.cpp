#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

// Points this close to a surface (relative to the box, in its own units) count as inside:
// a point computed on a face must not fall out through rounding.
constexpr float kContainSlack = 1e-5f;

float Det3(const Mat4& m) {
    return m.m[0] * (m.m[5] * m.m[10] - m.m[9] * m.m[6]) - m.m[4] * (m.m[1] * m.m[10] - m.m[9] * m.m[2]) +
           m.m[8] * (m.m[1] * m.m[6] - m.m[5] * m.m[2]);
}

bool Singular(const Mat4& m) { return std::fabs(Det3(m)) < 1e-20f; }

// Row i of the 3x3 part: the gradient of local coordinate i, so the world normal of a face.
Vec3 Row(const Mat4& m, int i) { return {m.m[i], m.m[4 + i], m.m[8 + i]}; }

struct LocalBox {
    Vec3 lo;
    Vec3 hi;
};

LocalBox BoxOf(Vec3 center, Vec3 size) {
    Vec3 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
    return {center - half, center + half};
}

float Get(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

}  // namespace

// --- Collider ----------------------------------------------------------------------------

Rigidbody* Collider::AttachedRigidbody() const {
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        if (auto* body = t->Object().GetComponent<Rigidbody>()) return body;
    }
    return nullptr;
}

void Collider::Inspect(FieldWriter& w) const {
    w.Field("enabled", Enabled());
    w.Field("isTrigger", isTrigger);
    w.Field("center", center);
}

void Collider::OnEnable() { GetWorld().Physics().Add(*this); }

void Collider::OnDisable() { GetWorld().Physics().Remove(*this); }

// --- SphereCollider ----------------------------------------------------------------------

Vec3 SphereCollider::WorldCenter() const { return GetTransform().TransformPoint(center); }

float SphereCollider::WorldRadius() const { return WorldRadiusOf(radius, GetTransform().LocalToWorld()); }

float SphereCollider::WorldRadiusOf(float radius, const Mat4& m) {
    // The lengths of the axes are the world scale's magnitudes (LossyScale only adds the signs).
    const float largest = std::max({Vec3{m.m[0], m.m[1], m.m[2]}.Length(), Vec3{m.m[4], m.m[5], m.m[6]}.Length(),
                                    Vec3{m.m[8], m.m[9], m.m[10]}.Length()});
    return std::max(radius, 0.0f) * largest;
}

Bounds SphereCollider::WorldBounds() const {
    Vec3 c = WorldCenter();
    float r = WorldRadius();
    Vec3 e{r, r, r};
    return {c - e, c + e};
}

bool SphereCollider::ContainsPoint(Vec3 world) const {
    float r = WorldRadius();
    float slack = r * kContainSlack + 1e-7f;
    return (world - WorldCenter()).LengthSquared() <= (r + slack) * (r + slack);
}

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Vec3 dir = ray.direction.Normalized();
    if (dir == Vec3{}) return false;
    Vec3 c = WorldCenter();
    float r = WorldRadius();
    Vec3 m = ray.origin - c;
    float b = Dot(m, dir);
    float cc = Dot(m, m) - r * r;
    if (cc > 0 && b > 0) return false;  // outside and heading away
    float disc = b * b - cc;
    if (disc < 0) return false;
    float t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDistance) return false;  // starts inside, or too far
    hit.collider = const_cast<SphereCollider*>(this);
    hit.distance = t;
    hit.point = ray.origin + dir * t;
    hit.normal = r > 0 ? (hit.point - c).Normalized() : -dir;
    return true;
}

void SphereCollider::Inspect(FieldWriter& w) const {
    Collider::Inspect(w);
    w.Field("radius", radius);
}

// --- BoxCollider -------------------------------------------------------------------------

Bounds BoxCollider::WorldBounds() const {
    const Mat4& m = GetTransform().LocalToWorld();
    Vec3 c = m.MultiplyPoint(center);
    Vec3 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
    Vec3 e{std::fabs(m.m[0]) * h.x + std::fabs(m.m[4]) * h.y + std::fabs(m.m[8]) * h.z,
           std::fabs(m.m[1]) * h.x + std::fabs(m.m[5]) * h.y + std::fabs(m.m[9]) * h.z,
           std::fabs(m.m[2]) * h.x + std::fabs(m.m[6]) * h.y + std::fabs(m.m[10]) * h.z};
    return {c - e, c + e};
}

bool BoxCollider::ContainsPoint(Vec3 world) const {
    const Mat4& m = GetTransform().LocalToWorld();
    if (Singular(m)) return false;
    Vec3 p = m.AffineInverse().MultiplyPoint(world);
    LocalBox box = BoxOf(center, size);
    for (int i = 0; i < 3; ++i) {
        float slack = kContainSlack * (Get(box.hi, i) - Get(box.lo, i)) + 1e-7f;
        if (Get(p, i) < Get(box.lo, i) - slack || Get(p, i) > Get(box.hi, i) + slack) return false;
    }
    return true;
}

Vec3 BoxCollider::ClosestPoint(Vec3 world) const {
    const Mat4& m = GetTransform().LocalToWorld();
    if (Singular(m)) return m.MultiplyPoint(center);
    Vec3 p = m.AffineInverse().MultiplyPoint(world);
    LocalBox box = BoxOf(center, size);
    // Clamping in the box's own axes is exact in world distance as long as scale and
    // rotation come from one transform (no skew from a scaled, turned parent).
    Vec3 q{std::clamp(p.x, box.lo.x, box.hi.x), std::clamp(p.y, box.lo.y, box.hi.y),
           std::clamp(p.z, box.lo.z, box.hi.z)};
    return m.MultiplyPoint(q);
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Vec3 dir = ray.direction.Normalized();
    if (dir == Vec3{}) return false;
    const Mat4& m = GetTransform().LocalToWorld();
    if (Singular(m)) return false;
    Mat4 inv = m.AffineInverse();
    // The local ray keeps the world parameter: o + t·d maps to o' + t·d' for the same t,
    // so t stays a world distance however the box is scaled.
    Vec3 o = inv.MultiplyPoint(ray.origin);
    Vec3 d = inv.MultiplyVector(dir);
    LocalBox box = BoxOf(center, size);
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        float oi = Get(o, i);
        float di = Get(d, i);
        float lo = Get(box.lo, i);
        float hi = Get(box.hi, i);
        if (std::fabs(di) < 1e-12f) {
            if (oi < lo || oi > hi) return false;
            continue;
        }
        float t1 = (lo - oi) / di;
        float t2 = (hi - oi) / di;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
            sign = di > 0 ? -1.0f : 1.0f;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    // No entry ahead: the ray starts inside (or the box lies behind it).
    if (axis < 0 || tNear < 0 || tNear > maxDistance) return false;
    hit.collider = const_cast<BoxCollider*>(this);
    hit.distance = tNear;
    hit.point = ray.origin + dir * tNear;
    hit.normal = (Row(inv, axis) * sign).Normalized();
    return true;
}

void BoxCollider::Inspect(FieldWriter& w) const {
    Collider::Inspect(w);
    w.Field("size", size);
}

}  // namespace engine
