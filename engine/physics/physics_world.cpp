#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/core/scene_object.h"

namespace engine {

namespace {

// Room for a long track without growing: ~300 tiles with a few colliders each.
constexpr std::size_t kColliderReserve = 1024;
constexpr std::size_t kPairReserve = 1024;
// A fast sphere moves in sub-steps of at most this fraction of its radius, so it can't
// pass through a thin tile in one frame.
constexpr float kSubStepFraction = 0.5f;
constexpr int kMaxSubSteps = 32;
constexpr int kPushIterations = 4;
constexpr std::size_t kPrefetchAhead = 16;
// Past this share of moved colliders one sweep over everything beats a search per mover.
constexpr std::size_t kSweepAllWhenOneIn = 2;

std::uint64_t KeyOf(std::uint32_t a, std::uint32_t b) {
    return a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
}

bool Finite(const Bounds& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) && std::isfinite(b.max.x) &&
           std::isfinite(b.max.y) && std::isfinite(b.max.z);
}

Bounds Union(const Bounds& a, const Bounds& b) {
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)},
            {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)}};
}

// The lowest min.z of anything whose z range can reach `z`, with room for the rounding
// of max - min.
float ReachFrom(float z, float maxSpan) {
    float from = z - maxSpan;
    return from - (std::fabs(from) + maxSpan) * 1e-6f - 1e-6f;
}

Bounds SphereBounds(Vec3 c, float r) { return {c - Vec3{r, r, r}, c + Vec3{r, r, r}}; }

float Get(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
Vec3 Column(const Mat4& m, int i) { return {m.m[4 * i], m.m[4 * i + 1], m.m[4 * i + 2]}; }
Vec3 Row(const Mat4& m, int i) { return {m.m[i], m.m[4 + i], m.m[8 + i]}; }

bool Singular(const Mat4& m) {
    float det = m.m[0] * (m.m[5] * m.m[10] - m.m[9] * m.m[6]) - m.m[4] * (m.m[1] * m.m[10] - m.m[9] * m.m[2]) +
                m.m[8] * (m.m[1] * m.m[6] - m.m[5] * m.m[2]);
    return std::fabs(det) < 1e-20f;
}

Vec3 HalfSize(const BoxCollider& b) {
    return {std::fabs(b.size.x) * 0.5f, std::fabs(b.size.y) * 0.5f, std::fabs(b.size.z) * 0.5f};
}

bool SameBits(float a, float b) {
    std::uint32_t x;
    std::uint32_t y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

bool SameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

// The shape fields a collider's bounds depend on besides its transform.
Vec3 ExtentOf(const Collider& c, bool sphere, bool box) {
    if (sphere) return {static_cast<const SphereCollider&>(c).radius, 0, 0};
    if (box) return static_cast<const BoxCollider&>(c).size;
    return {};
}

// Off-diagonal terms small against the column lengths: the box is not turned.
bool AxisAligned(const Mat4& m) {
    auto tiny = [](float off, float diag) { return std::fabs(off) <= 1e-6f * std::fabs(diag); };
    return tiny(m.m[1], m.m[0]) && tiny(m.m[2], m.m[0]) && tiny(m.m[4], m.m[5]) && tiny(m.m[6], m.m[5]) &&
           tiny(m.m[8], m.m[10]) && tiny(m.m[9], m.m[10]);
}

// A box in world space: its centre and its three half-edge vectors.
struct WorldBox {
    Vec3 center;
    Vec3 edge[3];
};

WorldBox BoxInWorld(const BoxCollider& b) {
    const Mat4& m = b.GetTransform().LocalToWorld();
    Vec3 h = HalfSize(b);
    return {m.MultiplyPoint(b.center), {Column(m, 0) * h.x, Column(m, 1) * h.y, Column(m, 2) * h.z}};
}

float ProjectedRadius(const WorldBox& b, Vec3 axis) {
    return std::fabs(Dot(b.edge[0], axis)) + std::fabs(Dot(b.edge[1], axis)) + std::fabs(Dot(b.edge[2], axis));
}

bool SeparatedAlong(const WorldBox& a, const WorldBox& b, Vec3 axis, Vec3 offset) {
    return std::fabs(Dot(offset, axis)) > ProjectedRadius(a, axis) + ProjectedRadius(b, axis);
}

// Whether a corner of `b` lies in the box `a` (its world matrix's inverse and local box).
bool CornerInside(const Mat4& aInverse, Vec3 lo, Vec3 hi, const WorldBox& b) {
    for (int k = 0; k < 8; ++k) {
        Vec3 corner = b.center + b.edge[0] * ((k & 1) ? 1.0f : -1.0f) + b.edge[1] * ((k & 2) ? 1.0f : -1.0f) +
                      b.edge[2] * ((k & 4) ? 1.0f : -1.0f);
        Vec3 p = aInverse.MultiplyPoint(corner);
        if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z) return true;
    }
    return false;
}

// Separating axes: the face normals of both boxes and the crosses of their edges. Face
// normals come from edge crosses too, so a box under a skewing parent is still exact.
bool BoxesOverlap(const WorldBox& a, const WorldBox& b) {
    const Vec3 offset = b.center - a.center;
    for (const WorldBox* box : {&a, &b}) {
        for (int i = 0; i < 3; ++i) {
            Vec3 n = Cross(box->edge[(i + 1) % 3], box->edge[(i + 2) % 3]);
            if (n.LengthSquared() > 0 && SeparatedAlong(a, b, n, offset)) return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            Vec3 axis = Cross(a.edge[i], b.edge[j]);
            // Near-parallel edges give no axis the face normals don't already cover.
            if (axis.LengthSquared() <= 1e-10f * a.edge[i].LengthSquared() * b.edge[j].LengthSquared()) continue;
            if (SeparatedAlong(a, b, axis, offset)) return false;
        }
    }
    return true;
}

bool SphereBoxOverlap(const SphereCollider& s, const BoxCollider& b) {
    Vec3 c = s.WorldCenter();
    float r = s.WorldRadius();
    return (c - b.ClosestPoint(c)).LengthSquared() <= r * r;
}

bool RayHitsBounds(const Ray& ray, const Bounds& b, float maxDistance) {
    float t0 = 0;
    // A little slack: the exact test decides the edge cases.
    float t1 = maxDistance * (1 + 1e-5f) + 1e-5f;
    for (int i = 0; i < 3; ++i) {
        float o = Get(ray.origin, i);
        float d = Get(ray.direction, i);
        float lo = Get(b.min, i) - 1e-5f;
        float hi = Get(b.max, i) + 1e-5f;
        if (std::fabs(d) < 1e-12f) {
            if (o < lo || o > hi) return false;
            continue;
        }
        float ta = (lo - o) / d;
        float tb = (hi - o) / d;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(&world) {
    colliders_.reserve(kColliderReserve);
    proxies_.reserve(kColliderReserve);
    movedById_.reserve(kColliderReserve);
    poses_.reserve(kColliderReserve);
    freeIds_.reserve(kColliderReserve);
    bodies_.reserve(16);
    overlaps_.reserve(kPairReserve);
    current_.reserve(kPairReserve);
    entered_.reserve(kPairReserve);
    recheck_.reserve(kPairReserve);
    activeTriggers_.reserve(128);
    activeSolids_.reserve(128);
    movers_.reserve(kColliderReserve);
    candidates_.reserve(64);
    spheres_.reserve(8);
}

// --- registration ------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& c) {
    if (c.physicsSlot_ >= 0) return;
    if (dynamic_cast<SphereCollider*>(&c)) {
        c.shape_ = Collider::Shape::Sphere;
    } else if (dynamic_cast<BoxCollider*>(&c)) {
        c.shape_ = Collider::Shape::Box;
    } else {
        c.shape_ = Collider::Shape::Other;
    }
    if (freeIds_.empty()) {
        c.physicsId_ = nextId_++;
        movedById_.push_back(1);
        poses_.emplace_back();
    } else {
        c.physicsId_ = freeIds_.back();
        freeIds_.pop_back();
    }
    // Appended past the proxies: its first step builds a fresh one and counts it as moved.
    c.physicsSlot_ = static_cast<std::int32_t>(colliders_.size());
    colliders_.push_back(&c);
    ++colliderCount_;
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.physicsSlot_ < 0) return;
    colliders_[static_cast<std::size_t>(c.physicsSlot_)] = nullptr;
    c.physicsSlot_ = -1;
    freeIds_.push_back(c.physicsId_);
    --colliderCount_;
    // Forget its pairs: coming back enters afresh, and a reused address or id can't match.
    std::size_t out = 0;
    for (std::size_t i = 0; i < overlaps_.size(); ++i) {
        if (overlaps_[i].a == &c || overlaps_[i].b == &c) continue;
        overlaps_[out++] = overlaps_[i];
    }
    overlaps_.resize(out);
    for (Pair& p : entered_) {
        if (p.a == &c || p.b == &c) p = {nullptr, nullptr, 0, 0};
    }
}

void PhysicsWorld::Add(Rigidbody& b) {
    if (b.physicsSlot_ >= 0) return;
    b.physicsSlot_ = static_cast<std::int32_t>(bodies_.size());
    bodies_.push_back(&b);
}

void PhysicsWorld::Remove(Rigidbody& b) {
    if (b.physicsSlot_ < 0) return;
    bodies_[static_cast<std::size_t>(b.physicsSlot_)] = nullptr;
    b.physicsSlot_ = -1;
}

std::size_t PhysicsWorld::ColliderCount() const { return colliderCount_; }

// --- the step ----------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0)) dt = 0;  // a paused frame (or a bad one) moves nothing but still reports contacts
    Integrate(dt);
    RefreshProxies();
    if (ResolveCollisions()) {
        RefreshMovers();
        SortProxies();
    }
    FindContacts();
    DispatchEnters();
}

void PhysicsWorld::Integrate(float dt) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* b = bodies_[i];
        if (!b) continue;
        if (out != i) {
            bodies_[out] = b;
            b->physicsSlot_ = static_cast<std::int32_t>(out);
        }
        ++out;
        if (b->isKinematic || !b->IsActiveAndEnabled()) {
            b->accumulatedForce_ = {};
            continue;
        }
        Transform& t = b->GetTransform();
        Vec3 v = b->velocity;
        if (b->useGravity) v += gravity * dt;
        v += b->accumulatedForce_ * dt;
        // 1/(1 + drag·dt) never reverses the velocity, however long the frame.
        if (b->drag > 0) v *= 1.0f / (1.0f + b->drag * dt);
        b->velocity = v;
        b->accumulatedForce_ = {};
        b->stepStart_ = t.Position();
        // Always written, even at rest: it marks the body's colliders as moved this step,
        // which the collision pass relies on to refresh their bounds.
        t.SetPosition(b->stepStart_ + v * dt);
    }
    bodies_.resize(out);
}

bool PhysicsWorld::Refresh(Proxy& p, bool firstThisStep) {
    // Bit-wise comparisons: this runs for every collider every step, and most are still.
    const Collider& c = *p.collider;
    const Transform& t = c.GetTransform();
    const std::uint32_t version = t.Version();
    const bool sphere = c.shape_ == Collider::Shape::Sphere;
    const bool box = c.shape_ == Collider::Shape::Box;
    bool sameShape = c.isTrigger == p.trigger && SameBits(c.center, p.center);
    if (sameShape) {
        if (sphere) {
            sameShape = SameBits(static_cast<const SphereCollider&>(c).radius, p.extent.x);
        } else if (box) {
            sameShape = SameBits(static_cast<const BoxCollider&>(c).size, p.extent);
        } else {
            sameShape = false;  // a shape this world doesn't know is never cached
        }
    }
    if (sameShape && version == p.version) return false;
    const bool wasFinite = p.finite;
    p.version = version;
    p.center = c.center;
    p.extent = ExtentOf(c, sphere, box);
    p.trigger = c.isTrigger;
    PoseRecord& pose = poses_[p.id];
    if (firstThisStep) pose.previous = pose.current;
    Pose& now = pose.current;
    Bounds b;
    if (sphere) {
        const auto& s = static_cast<const SphereCollider&>(c);
        now.origin = s.WorldCenter();
        now.radius = s.WorldRadius();
        b = SphereBounds(now.origin, now.radius);
        p.axisAligned = false;
    } else {
        const Mat4& m = t.LocalToWorld();
        for (int i = 0; i < 9; ++i) now.linear[i] = m.m[i / 3 * 4 + i % 3];
        now.origin = m.Translation();
        b = c.WorldBounds();
        p.axisAligned = box && AxisAligned(m);
    }
    p.finite = Finite(b);
    p.bounds = p.finite ? b : Bounds{};
    // A new collider arrives reshaped (its proxy was made with a version that can't match).
    p.reshaped = p.reshaped || !sameShape || !p.finite || p.finite != wasFinite;
    return true;
}

bool PhysicsWorld::SameRelation(const Proxy& a, const Proxy& b) const {
    // Both kept their shapes and only slid by one common offset since last step (a tile and
    // the marks riding on it, a coin spinning in place): whether they touch can't have changed.
    if (a.reshaped || b.reshaped) return false;
    Vec3 shift[2];
    const Proxy* pair[2] = {&a, &b};
    for (int k = 0; k < 2; ++k) {
        const Proxy& p = *pair[k];
        const PoseRecord& pose = poses_[p.id];
        const Pose& before = p.moved ? pose.previous : pose.current;
        if (p.collider->shape_ == Collider::Shape::Sphere) {
            // Turning a sphere changes nothing; its radius may wobble by rounding of the scale.
            if (!(std::fabs(pose.current.radius - before.radius) <= 1e-6f * pose.current.radius)) return false;
        } else {
            for (int i = 0; i < 9; ++i) {
                if (!SameBits(before.linear[i], pose.current.linear[i])) return false;
            }
        }
        shift[k] = pose.current.origin - before.origin;
    }
    // A child under a moved parent lands a few ulps off the parent's own shift.
    const Vec3 at = poses_[a.id].current.origin;
    const Vec3 bt = poses_[b.id].current.origin;
    for (int i = 0; i < 3; ++i) {
        const float slack = 1e-6f * (std::fabs(Get(at, i)) + std::fabs(Get(bt, i)) + 1.0f);
        if (!(std::fabs(Get(shift[0], i) - Get(shift[1], i)) <= slack)) return false;
    }
    return true;
}

void PhysicsWorld::RefreshProxies() {
    movers_.clear();
    maxSpanZ_ = 0;
    const std::size_t known = proxies_.size();  // colliders_[i] for i < known had a proxy last step
    const std::size_t n = colliders_.size();
    std::size_t out = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Colliders and their transforms lie all over the heap: fetch ahead, so the misses
        // overlap instead of queueing.
        if (i + 2 * kPrefetchAhead < n) __builtin_prefetch(colliders_[i + 2 * kPrefetchAhead]);
        if (i + kPrefetchAhead < n) {
            if (const Collider* next = colliders_[i + kPrefetchAhead]) {
                __builtin_prefetch(reinterpret_cast<const char*>(next) + 64);
                const char* t = reinterpret_cast<const char*>(&next->GetTransform());
                const char* o = reinterpret_cast<const char*>(&next->Object());
                __builtin_prefetch(t + sizeof(Transform) - 8);   // where the version sits
                __builtin_prefetch(o + sizeof(SceneObject) - 16);  // and the active flags
            }
        }
        Collider* c = colliders_[i];
        if (!c) continue;
        if (out != i) {
            colliders_[out] = c;
            c->physicsSlot_ = static_cast<std::int32_t>(out);
        }
        // Worked on in place: copying a proxy whose flags were just written stalls on
        // store forwarding.
        if (i >= known) {
            Proxy fresh{c, {}, &c->Object(), c->physicsId_, 0, {}, {}, c->isTrigger, true, true, false, false, false};
            fresh.version = c->GetTransform().Version() + 1;  // forces the first bounds
            if (out < proxies_.size()) {
                proxies_[out] = fresh;
            } else {
                proxies_.push_back(fresh);
            }
        } else if (out != i) {
            proxies_[out] = proxies_[i];
        }
        Proxy& p = proxies_[out];
        p.reshaped = i >= known;
        const bool changed = Refresh(p, true) || i >= known;
        p.moved = changed;
        movedById_[p.id] = changed ? 1 : 0;
        if (changed) {
            // Registered means active and enabled: no hook runs while the step does.
            p.live = p.finite;
            movers_.push_back(c);
        }
        if (p.live) maxSpanZ_ = std::max(maxSpanZ_, p.bounds.max.z - p.bounds.min.z);
        ++out;
    }
    colliders_.resize(out);
    proxies_.resize(out);
    SortProxies();
}

void PhysicsWorld::SortProxies() {
    // The order barely changes from step to step, so an insertion sort is nearly a scan;
    // a scene that just loaded is far from sorted and gets a full sort instead.
    const std::size_t n = proxies_.size();
    const std::size_t budget = 8 * n + 64;
    std::size_t lo = n;
    std::size_t hi = 0;
    std::size_t moves = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const float key = proxies_[i].bounds.min.z;
        if (!(key < proxies_[i - 1].bounds.min.z)) continue;
        Proxy p = proxies_[i];
        std::size_t j = i;
        do {
            proxies_[j] = proxies_[j - 1];
            --j;
            ++moves;
        } while (j > 0 && key < proxies_[j - 1].bounds.min.z);
        proxies_[j] = p;
        lo = std::min(lo, j);
        hi = i;
        if (moves > budget) {
            std::sort(proxies_.begin(), proxies_.end(),
                      [](const Proxy& a, const Proxy& b) { return a.bounds.min.z < b.bounds.min.z; });
            lo = 0;
            hi = n - 1;
            break;
        }
    }
    // Keep the registry in the same order, so next step starts from a sorted list.
    for (std::size_t k = lo; k <= hi && k < n; ++k) {
        colliders_[k] = proxies_[k].collider;
        proxies_[k].collider->physicsSlot_ = static_cast<std::int32_t>(k);
    }
}

bool PhysicsWorld::ResolveCollisions() {
    bool anyPushed = false;
    for (Rigidbody* body : bodies_) {
        if (body->isKinematic || !body->IsActiveAndEnabled()) continue;
        SceneObject& object = body->Object();
        const Vec3 end = body->GetTransform().Position();
        const Vec3 motion = end - body->stepStart_;

        spheres_.clear();
        Bounds swept{};
        float minRadius = std::numeric_limits<float>::infinity();
        for (const auto& component : object.Components()) {
            auto* s = dynamic_cast<SphereCollider*>(component.get());
            if (!s || s->isTrigger || s->physicsSlot_ < 0) continue;
            Vec3 c = s->WorldCenter();
            float r = s->WorldRadius();
            Bounds b = Union(SphereBounds(c, r), SphereBounds(c - motion, r));
            swept = spheres_.empty() ? b : Union(swept, b);
            minRadius = std::min(minRadius, r);
            spheres_.push_back({s, c - motion, r});
        }
        if (spheres_.empty() || !Finite(swept)) continue;

        // Solids near the swept path, found by z in the sorted proxies.
        candidates_.clear();
        const float zFrom = ReachFrom(swept.min.z, maxSpanZ_);
        auto first = std::lower_bound(proxies_.begin(), proxies_.end(), zFrom,
                                      [](const Proxy& p, float z) { return p.bounds.min.z < z; });
        for (auto it = first; it != proxies_.end() && it->bounds.min.z <= swept.max.z; ++it) {
            if (!it->live || it->trigger || it->object == &object || !it->bounds.Overlaps(swept)) continue;
            if (it->collider->AttachedRigidbody() == body) continue;  // part of this body
            candidates_.push_back(static_cast<std::uint32_t>(it - proxies_.begin()));
        }
        if (candidates_.empty()) continue;

        int steps = 1;
        const float distance = motion.Length();
        if (minRadius > 0 && distance > kSubStepFraction * minRadius) {
            steps = std::min(kMaxSubSteps, static_cast<int>(std::ceil(distance / (kSubStepFraction * minRadius))));
        }
        Vec3 stepMove = motion / static_cast<float>(steps);
        Vec3 offset{};  // from the start of the step
        bool touched = false;
        for (int s = 0; s < steps; ++s) {
            offset += stepMove;
            for (int iteration = 0; iteration < kPushIterations; ++iteration) {
                bool pushed = false;
                for (const SolidSphere& sphere : spheres_) {
                    for (std::uint32_t k : candidates_) {
                        Vec3 push;
                        Vec3 normal;
                        if (!Penetration(sphere.startCenter + offset, sphere.radius, *proxies_[k].collider, push, normal)) {
                            continue;
                        }
                        offset += push;
                        pushed = touched = true;
                        // Slide: what is left of the move, and the velocity, lose their part into the surface.
                        stepMove -= normal * std::min(0.0f, Dot(stepMove, normal));
                        body->velocity -= normal * std::min(0.0f, Dot(body->velocity, normal));
                    }
                }
                if (!pushed) break;
            }
        }
        if (touched) {
            body->GetTransform().SetPosition(body->stepStart_ + offset);
            anyPushed = true;
        }
    }
    return anyPushed;
}

void PhysicsWorld::RefreshMovers() {
    // Only a moving body can be pushed, and its colliders were refreshed this step already.
    for (Collider* c : movers_) {
        Proxy& p = proxies_[static_cast<std::size_t>(c->physicsSlot_)];
        if (!Refresh(p, false)) continue;
        p.live = p.finite;
    }
}

void PhysicsWorld::FindContacts() {
    current_.clear();
    entered_.clear();
    recheck_.clear();
    // A pair of two unchanged colliders keeps last step's answer; pairs with a moved
    // member are tested again below, and were-they-touching is looked up in recheck_.
    for (const Pair& p : overlaps_) {
        if (movedById_[p.idA] || movedById_[p.idB]) {
            recheck_.push_back({KeyOf(p.idA, p.idB)});
        } else {
            current_.push_back(p);
        }
    }
    std::sort(recheck_.begin(), recheck_.end());
    if (!movers_.empty()) {
        if (movers_.size() * kSweepAllWhenOneIn >= proxies_.size()) {
            SweepAll();
        } else {
            // Movers in z order, so where each one's search starts only ever moves forward.
            std::uint32_t from = 0;
            const auto n = static_cast<std::uint32_t>(proxies_.size());
            for (std::uint32_t i = 0; i < n; ++i) {
                if (proxies_[i].moved && proxies_[i].live) ScanAround(i, from);
            }
        }
    }
    overlaps_.swap(current_);
}

void PhysicsWorld::SweepAll() {
    activeTriggers_.clear();
    activeSolids_.clear();
    auto expire = [this](std::vector<std::uint32_t>& active, float z) {
        for (std::size_t k = 0; k < active.size();) {
            if (proxies_[active[k]].bounds.max.z < z) {
                active[k] = active.back();
                active.pop_back();
            } else {
                ++k;
            }
        }
    };
    // A pair needs a trigger: solids are only ever tested against triggers.
    const auto n = static_cast<std::uint32_t>(proxies_.size());
    for (std::uint32_t i = 0; i < n; ++i) {
        const Proxy& p = proxies_[i];
        if (!p.live) continue;
        const float z = p.bounds.min.z;
        expire(activeTriggers_, z);
        expire(activeSolids_, z);
        for (std::uint32_t j : activeTriggers_) {
            if (p.moved || proxies_[j].moved) TestPair(j, i);
        }
        if (p.trigger) {
            for (std::uint32_t j : activeSolids_) {
                if (p.moved || proxies_[j].moved) TestPair(j, i);
            }
            activeTriggers_.push_back(i);
        } else {
            activeSolids_.push_back(i);
        }
    }
}

void PhysicsWorld::ScanAround(std::uint32_t mover, std::uint32_t& from) {
    const Proxy& m = proxies_[mover];
    // Everything whose z range can reach the mover's starts no earlier than this.
    const float zFrom = ReachFrom(m.bounds.min.z, maxSpanZ_);
    const auto n = static_cast<std::uint32_t>(proxies_.size());
    while (from < n && proxies_[from].bounds.min.z < zFrom) ++from;
    for (std::uint32_t k = from; k < n; ++k) {
        const Proxy& q = proxies_[k];
        if (q.bounds.min.z > m.bounds.max.z) break;
        if (k == mover || !q.live || !(m.trigger || q.trigger)) continue;
        if (q.moved && k < mover) continue;  // two movers: the earlier one's scan has it
        if (k < mover) {
            TestPair(k, mover);
        } else {
            TestPair(mover, k);
        }
    }
}

void PhysicsWorld::TestPair(std::uint32_t earlier, std::uint32_t later) {
    const Proxy& a = proxies_[earlier];
    const Proxy& b = proxies_[later];
    if (a.object == b.object || !a.bounds.Overlaps(b.bounds)) return;
    const bool was = std::binary_search(recheck_.begin(), recheck_.end(), PairKey{KeyOf(a.id, b.id)});
    const bool now = SameRelation(a, b) ? was : ShapesOverlap(a, b);
    if (!now) return;
    const Pair pair{a.collider, b.collider, a.id, b.id};
    current_.push_back(pair);
    if (!was) entered_.push_back(pair);
}

void PhysicsWorld::DispatchEnters() {
    // Handlers may deactivate, move or reparent anything: walk by index and re-check the
    // pair before every call.
    for (std::size_t i = 0; i < entered_.size(); ++i) {
        if (!PairLive(i)) continue;
        Collider* a = entered_[i].a;
        Collider* b = entered_[i].b;
        Notify(*a, *b, i);
        Notify(*b, *a, i);
    }
    entered_.clear();
}

bool PhysicsWorld::PairLive(std::size_t entered) const {
    const Pair& p = entered_[entered];
    return p.a && p.b && p.a->IsActiveAndEnabled() && p.b->IsActiveAndEnabled();
}

void PhysicsWorld::Notify(Collider& self, Collider& other, std::size_t entered) {
    SceneObject& object = self.Object();
    for (std::size_t k = 0; k < object.Components().size(); ++k) {
        if (!PairLive(entered)) return;
        Component* c = object.Components()[k].get();
        if (c->IsActiveAndEnabled()) c->OnTriggerEnter(other);
    }
}

// --- shapes ------------------------------------------------------------------------------

bool PhysicsWorld::ShapesOverlap(const Proxy& pa, const Proxy& pb) {
    using Shape = Collider::Shape;
    const Collider& a = *pa.collider;
    const Collider& b = *pb.collider;
    if (a.shape_ == Shape::Sphere && b.shape_ == Shape::Sphere) {
        const auto& sa = static_cast<const SphereCollider&>(a);
        const auto& sb = static_cast<const SphereCollider&>(b);
        float r = sa.WorldRadius() + sb.WorldRadius();
        return (sa.WorldCenter() - sb.WorldCenter()).LengthSquared() <= r * r;
    }
    if (a.shape_ == Shape::Sphere && b.shape_ == Shape::Box) {
        return SphereBoxOverlap(static_cast<const SphereCollider&>(a), static_cast<const BoxCollider&>(b));
    }
    if (a.shape_ == Shape::Box && b.shape_ == Shape::Sphere) {
        return SphereBoxOverlap(static_cast<const SphereCollider&>(b), static_cast<const BoxCollider&>(a));
    }
    if (a.shape_ == Shape::Box && b.shape_ == Shape::Box) {
        if (pa.axisAligned && pb.axisAligned) return true;  // the bounds are the boxes
        const auto& ba = static_cast<const BoxCollider&>(a);
        const auto& bb = static_cast<const BoxCollider&>(b);
        const WorldBox wb = BoxInWorld(bb);
        // A box resting in or on another (a tile and its centre mark) usually has a corner
        // inside it: much cheaper than all fifteen axes.
        const Mat4& ma = ba.GetTransform().LocalToWorld();
        if (!Singular(ma)) {
            const Vec3 h = HalfSize(ba);
            if (CornerInside(ma.AffineInverse(), ba.center - h, ba.center + h, wb)) return true;
        }
        return BoxesOverlap(BoxInWorld(ba), wb);
    }
    return true;  // shapes this world doesn't know meet by their bounds
}

bool PhysicsWorld::Penetration(Vec3 center, float radius, const Collider& other, Vec3& push, Vec3& normal) {
    if (other.shape_ == Collider::Shape::Sphere) {
        const auto& s = static_cast<const SphereCollider&>(other);
        Vec3 d = center - s.WorldCenter();
        float reach = radius + s.WorldRadius();
        float d2 = d.LengthSquared();
        if (d2 >= reach * reach) return false;
        float dist = std::sqrt(d2);
        normal = dist > 1e-6f ? d / dist : Vec3::Up();
        push = normal * (reach - dist);
        return true;
    }
    if (other.shape_ != Collider::Shape::Box) return false;
    const auto& box = static_cast<const BoxCollider&>(other);
    const Mat4& m = box.GetTransform().LocalToWorld();
    if (Singular(m)) return false;
    const Mat4 inv = m.AffineInverse();
    const Vec3 p = inv.MultiplyPoint(center);
    const Vec3 h = HalfSize(box);
    const Vec3 lo = box.center - h;
    const Vec3 hi = box.center + h;
    const Vec3 q{std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
    if (!(q == p)) {
        Vec3 d = center - m.MultiplyPoint(q);
        float d2 = d.LengthSquared();
        if (d2 >= radius * radius) return false;
        float dist = std::sqrt(d2);
        if (dist > 1e-7f) {
            normal = d / dist;
            push = normal * (radius - dist);
            return true;
        }
    }
    // The centre is inside: leave through the nearest face, measured in world units
    // (a face's world normal is the matching row of the inverse).
    float best = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        Vec3 row = Row(inv, i);
        float len = row.Length();
        if (len <= 0) continue;
        float toLow = (Get(p, i) - Get(lo, i)) / len;
        float toHigh = (Get(hi, i) - Get(p, i)) / len;
        if (toLow < best) {
            best = toLow;
            normal = -row / len;
        }
        if (toHigh < best) {
            best = toHigh;
            normal = row / len;
        }
    }
    if (!std::isfinite(best)) return false;
    push = normal * (std::max(best, 0.0f) + radius);
    return true;
}

// --- queries -----------------------------------------------------------------------------

const Bounds* PhysicsWorld::FreshBounds(const Collider& c) const {
    // Last step's bounds hold while the transform and the shape fields are as they were.
    const auto slot = static_cast<std::size_t>(c.physicsSlot_);
    if (slot >= proxies_.size()) return nullptr;
    const Proxy& p = proxies_[slot];
    const bool sphere = c.shape_ == Collider::Shape::Sphere;
    const bool box = c.shape_ == Collider::Shape::Box;
    if (p.collider != &c || !(sphere || box) || p.version != c.GetTransform().Version() || p.center != c.center ||
        p.extent != ExtentOf(c, sphere, box)) {
        return nullptr;
    }
    return &p.bounds;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit) const {
    const float length = direction.Length();
    if (!(length > 1e-12f) || !(maxDistance >= 0) || !std::isfinite(length)) return false;
    const Ray ray{origin, direction / length};
    RaycastHit best;
    bool found = false;
    float reach = maxDistance;
    for (Collider* c : colliders_) {
        if (!c || !c->IsActiveAndEnabled()) continue;
        const Bounds* cached = FreshBounds(*c);
        if (!RayHitsBounds(ray, cached ? *cached : c->WorldBounds(), reach)) continue;
        if (c->ContainsPoint(origin)) continue;  // the shape the ray starts in is not in the way
        RaycastHit h;
        if (!c->Raycast(ray, reach, h)) continue;
        if (!found || h.distance < best.distance) {
            best = h;
            reach = h.distance;
            found = true;
        }
    }
    if (found && hit) *hit = best;
    return found;
}

}  // namespace engine
