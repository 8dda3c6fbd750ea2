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
// Cells of a few units along z: a tile fits in one or two, and tiles keep their z while
// they slide. The ring wraps every kCellCount cells; what shares a cell from a lap away
// is sorted out by the bounds test.
constexpr std::size_t kCellCount = 1024;
constexpr std::size_t kCellReserve = 16;
constexpr float kCellSize = 4.0f;
constexpr std::int32_t kCellMask = static_cast<std::int32_t>(kCellCount) - 1;
// Anything longer than this in z goes in the wide list, which every query looks through.
constexpr std::int64_t kMaxCellsFiled = 16;
constexpr float kFarZ = 1e9f;

std::int64_t CellOf(float z) { return static_cast<std::int64_t>(std::floor(z * (1.0f / kCellSize))); }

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

PhysicsWorld::PhysicsWorld() {
    proxies_.reserve(kColliderReserve);
    freeIds_.reserve(kColliderReserve);
    cells_.resize(kCellCount);
    for (auto& cell : cells_) cell.reserve(kCellReserve);
    wide_.reserve(16);
    bodies_.reserve(16);
    overlaps_.reserve(kPairReserve);
    current_.reserve(kPairReserve);
    entered_.reserve(kPairReserve);
    recheck_.reserve(kPairReserve);
    queriers_.reserve(64);
    moved_.reserve(kColliderReserve);
    refreshNow_.reserve(kColliderReserve);
    bodied_.reserve(64);
    candidates_.reserve(64);
    refile_.reserve(64);
    spheres_.reserve(8);
}

// --- registration ------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& c) {
    if (c.physicsSlot_ >= 0) return;
    if (As<SphereCollider>(&c)) {
        c.shape_ = Collider::Shape::Sphere;
    } else if (As<BoxCollider>(&c)) {
        c.shape_ = Collider::Shape::Box;
    } else {
        c.shape_ = Collider::Shape::Other;
    }
    if (freeIds_.empty()) {
        c.physicsId_ = static_cast<std::uint32_t>(proxies_.size());
        proxies_.emplace_back();
    } else {
        c.physicsId_ = freeIds_.back();
        freeIds_.pop_back();
    }
    c.physicsSlot_ = static_cast<std::int32_t>(c.physicsId_);
    Proxy& p = proxies_[c.physicsId_];
    const bool listed = p.pending;  // a freed id may still be on the moved list
    p = Proxy{};
    p.pending = listed;
    p.collider = &c;
    p.transform = &c.GetTransform();
    p.object = &c.Object();
    // Filed, and its body found, at the next sync: its shape fields may still be set up after this.
    p.fresh = true;
    p.trigger = c.isTrigger;
    WatchTransform(c.physicsId_);
    MarkMoved(c.physicsId_);
    ++colliderCount_;
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.physicsSlot_ < 0) return;
    const std::uint32_t id = c.physicsId_;
    Unfile(id);
    UnwatchTransform(id);
    SetBody(id, nullptr);
    const bool listed = proxies_[id].pending;  // the next sync drops it from the list
    proxies_[id] = Proxy{};
    proxies_[id].pending = listed;
    c.physicsSlot_ = -1;
    freeIds_.push_back(id);
    --colliderCount_;
    // Forget its pairs: coming back enters afresh, and a reused address or id can't match.
    std::size_t out = 0;
    for (std::size_t i = 0; i < overlaps_.size(); ++i) {
        if (overlaps_[i].a == &c || overlaps_[i].b == &c) continue;
        overlaps_[out++] = overlaps_[i];
    }
    overlaps_.resize(out);
    for (Pair& p : entered_) {
        if (p.a == &c || p.b == &c) p.a = p.b = nullptr;
    }
}

void PhysicsWorld::Add(Rigidbody& b) {
    if (b.physicsSlot_ >= 0) return;
    b.physicsSlot_ = static_cast<std::int32_t>(bodies_.size());
    bodies_.push_back(&b);
    ++bodyEpoch_;
}

void PhysicsWorld::Remove(Rigidbody& b) {
    if (b.physicsSlot_ < 0) return;
    bodies_[static_cast<std::size_t>(b.physicsSlot_)] = nullptr;
    b.physicsSlot_ = -1;
    // Proxies may point at it, and it may be gone before the next step: look again then.
    ++bodyEpoch_;
}

// --- what moved ------------------------------------------------------------------------

void PhysicsWorld::WatchTransform(std::uint32_t id) {
    Proxy& p = proxies_[id];
    Transform& t = *p.transform;
    p.nextOnTransform = t.Watcher() == this ? t.WatchTag() : kNoProxy;
    t.Watch(this, id);
}

void PhysicsWorld::UnwatchTransform(std::uint32_t id) {
    Proxy& p = proxies_[id];
    Transform& t = *p.transform;
    if (t.Watcher() != this) return;
    if (t.WatchTag() == id) {
        if (p.nextOnTransform == kNoProxy) {
            t.Watch(nullptr);
        } else {
            t.Watch(this, p.nextOnTransform);
        }
        return;
    }
    for (std::uint32_t at = t.WatchTag(); at != kNoProxy; at = proxies_[at].nextOnTransform) {
        if (proxies_[at].nextOnTransform == id) {
            proxies_[at].nextOnTransform = p.nextOnTransform;
            return;
        }
    }
}

void PhysicsWorld::PlacementChanged(std::uint32_t firstId) {
    for (std::uint32_t id = firstId; id != kNoProxy; id = proxies_[id].nextOnTransform) MarkMoved(id);
}

void PhysicsWorld::MarkMoved(std::uint32_t id) {
    Proxy& p = proxies_[id];
    if (p.pending) return;
    p.pending = true;
    moved_.push_back(id);
}

void PhysicsWorld::SetBody(std::uint32_t id, Rigidbody* body) {
    Proxy& p = proxies_[id];
    if (p.body == body) return;
    if (!p.body) {
        bodied_.push_back(id);
    } else if (!body) {
        // In no order: the queries are sorted by z, and by id where z ties.
        for (std::uint32_t& at : bodied_) {
            if (at != id) continue;
            at = bodied_.back();
            bodied_.pop_back();
            break;
        }
    }
    p.body = body;
}

// --- z cells -----------------------------------------------------------------------------


void PhysicsWorld::File(std::uint32_t id) {
    Proxy& p = proxies_[id];
    const float lo = p.bounds.min.z;
    const float hi = p.bounds.max.z;
    const std::int64_t c0 = CellOf(lo);
    const std::int64_t c1 = CellOf(hi);
    if (p.filed) {
        if (!p.wide && c0 == p.cellLo && c1 == p.cellHi) return;
        if (p.wide && !(c1 - c0 < kMaxCellsFiled && std::fabs(lo) < kFarZ && std::fabs(hi) < kFarZ)) return;
        Unfile(id);
    }
    p.filed = true;
    if (!(std::fabs(lo) < kFarZ && std::fabs(hi) < kFarZ) || c1 - c0 >= kMaxCellsFiled) {
        p.wide = true;
        wide_.push_back(id);
        return;
    }
    p.wide = false;
    p.cellLo = static_cast<std::int32_t>(c0);
    p.cellHi = static_cast<std::int32_t>(c1);
    for (std::int32_t c = p.cellLo; c <= p.cellHi; ++c) cells_[static_cast<std::size_t>(c & kCellMask)].push_back(id);
}

void PhysicsWorld::Unfile(std::uint32_t id) {
    Proxy& p = proxies_[id];
    if (!p.filed) return;
    p.filed = false;
    auto drop = [id](std::vector<std::uint32_t>& list) {
        for (std::size_t k = 0; k < list.size(); ++k) {
            if (list[k] != id) continue;
            // Keep the order: ties in z go out in the order they were filed.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
            return;
        }
    };
    if (p.wide) {
        drop(wide_);
        return;
    }
    for (std::int32_t c = p.cellLo; c <= p.cellHi; ++c) drop(cells_[static_cast<std::size_t>(c & kCellMask)]);
}

template <class F>
void PhysicsWorld::ForEachNear(float zLo, float zHi, F&& visit) {
    // Each id once per query, however many of the cells it lies in, with its bounds
    // brought up to date first.
    const std::uint32_t stamp = ++queryStamp_;
    refile_.clear();
    auto once = [&](std::uint32_t id) {
        Proxy& p = proxies_[id];
        if (p.seen == stamp) return;
        p.seen = stamp;
        Refresh(p, false);
        visit(id, p);
    };
    WalkCells(zLo, zHi, once);
    for (std::uint32_t id : refile_) {
        Proxy& p = proxies_[id];
        if (!p.collider) continue;
        if (p.finite) {
            File(id);
        } else {
            Unfile(id);
        }
    }
    refile_.clear();
}

template <class F>
void PhysicsWorld::WalkCells(float zLo, float zHi, F&& once) {
    for (std::uint32_t id : wide_) once(id);
    if (!(std::fabs(zLo) < kFarZ && std::fabs(zHi) < kFarZ)) {
        for (std::size_t c = 0; c < cells_.size(); ++c) {
            for (std::uint32_t id : cells_[c]) once(id);
        }
        return;
    }
    const std::int64_t c0 = CellOf(zLo);
    const std::int64_t c1 = std::min(CellOf(zHi), c0 + static_cast<std::int64_t>(kCellCount) - 1);
    for (std::int64_t c = c0; c <= c1; ++c) {
        for (std::uint32_t id : cells_[static_cast<std::size_t>(c & kCellMask)]) once(id);
    }
}

// --- the step ----------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0)) dt = 0;  // a paused frame (or a bad one) moves nothing but still reports contacts
    ++stepCount_;
    Integrate(dt);
    Sync();
    ResolveCollisions();
    RefreshQueriers();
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
        t.SetPosition(b->stepStart_ + v * dt);
    }
    bodies_.resize(out);
}

bool PhysicsWorld::SameShape(const Collider& c, const Proxy& p) {
    // Bit-wise comparisons: this runs for every collider every step, and most are still.
    if (c.isTrigger != p.trigger || !SameBits(c.center, p.center)) return false;
    switch (c.shape_) {
        case Collider::Shape::Sphere: return SameBits(static_cast<const SphereCollider&>(c).radius, p.extent.x);
        case Collider::Shape::Box: return SameBits(static_cast<const BoxCollider&>(c).size, p.extent);
        case Collider::Shape::Other: break;
    }
    return false;  // a shape this world doesn't know is never cached
}

bool PhysicsWorld::TurnProof(const Proxy& p, const Mat4& m, float worldRadius) const {
    // Turning in place or moving sideways keeps the world z of the origin, and so of the
    // centre when it is the pivot. The radius follows the axes' lengths, which a turn keeps
    // (up to rounding) when the local scale is even and the world axes are square to each
    // other and as long as each other. (An even scale under a parent may be a hair off: it
    // was divided by the parent's.)
    if (!p.finite || p.wide || !p.filed || p.center.x != 0 || p.center.y != 0 || p.center.z != 0) return false;
    const Vec3 s = p.transform->LocalScale();
    constexpr float kEven = 1e-6f;
    if (!(std::fabs(s.y - s.x) <= kEven * std::fabs(s.x)) || !(std::fabs(s.z - s.x) <= kEven * std::fabs(s.x))) {
        return false;
    }
    const Vec3 a = Column(m, 0);
    const Vec3 b = Column(m, 1);
    const Vec3 c = Column(m, 2);
    const float length2 = a.LengthSquared();
    if (!(length2 > 0) || !std::isfinite(length2)) return false;
    constexpr float kSquare = 1e-5f;
    const float slack = kSquare * length2;
    if (std::fabs(b.LengthSquared() - length2) > slack || std::fabs(c.LengthSquared() - length2) > slack ||
        std::fabs(Dot(a, b)) > slack || std::fabs(Dot(a, c)) > slack || std::fabs(Dot(b, c)) > slack) {
        return false;
    }
    // Any radius a turn can give lies well within these; the cells must hold for all of them.
    constexpr float kRadiusSlack = 1e-4f;
    const float z = m.m[14];
    const float shortest = worldRadius * (1 - kRadiusSlack);
    const float longest = worldRadius * (1 + kRadiusSlack);
    return CellOf(z - longest) == p.cellLo && CellOf(z - shortest) == p.cellLo && CellOf(z + shortest) == p.cellHi &&
           CellOf(z + longest) == p.cellHi;
}

bool PhysicsWorld::Refresh(Proxy& p, bool fileNow) {
    const Collider& c = *p.collider;
    const std::uint32_t version = p.transform->Version();
    if (version == p.version && !p.fresh && SameShape(c, p)) return false;
    const bool sphere = c.shape_ == Collider::Shape::Sphere;
    const bool box = c.shape_ == Collider::Shape::Box;
    p.fresh = false;
    p.version = version;
    p.zVersion = p.transform->ZVersion();
    p.pivotVersion = p.transform->PivotVersion();
    p.center = c.center;
    p.extent = ExtentOf(c, sphere, box);
    p.trigger = c.isTrigger;
    const Mat4& m = p.transform->LocalToWorld();
    float sphereRadius = 0;
    Bounds b;
    if (sphere) {
        // SphereCollider::WorldBounds, with the radius kept for the turn test.
        const Vec3 centre = m.MultiplyPoint(c.center);
        sphereRadius = SphereCollider::WorldRadiusOf(p.extent.x, m);
        const Vec3 e{sphereRadius, sphereRadius, sphereRadius};
        b = {centre - e, centre + e};
    } else {
        b = c.WorldBounds();
    }
    p.axisAligned = box && AxisAligned(m);
    p.finite = Finite(b);
    const std::uint32_t id = c.physicsId_;
    p.bounds = p.finite ? b : Bounds{};
    if (!fileNow) {
        // Met during a walk over the cells: filed once the walk is done.
        refile_.push_back(id);
    } else if (p.finite) {
        File(id);
    } else {
        Unfile(id);
    }
    // Only known once filed; one met in a walk is filed after it, and looked at again then.
    p.turnProof = sphere && fileNow && TurnProof(p, m, sphereRadius);
    return true;
}

Rigidbody* PhysicsWorld::BodyAbove(const Transform& t) const {
    // The nearest registered body on the object or above it. Bodies are few, so matching
    // them by object beats looking through every ancestor's components.
    for (const Transform* at = &t; at; at = at->Parent()) {
        const SceneObject* o = &at->Object();
        for (Rigidbody* b : bodies_) {
            if (b && &b->Object() == o) return b;
        }
    }
    return nullptr;
}

bool PhysicsWorld::Querier(const Proxy& p) const {
    // Registered means active and enabled.
    return p.finite && p.body && p.body->physicsSlot_ >= 0;
}

void PhysicsWorld::Sync() {
    // A placement change bumps the transform's version (a parent's reaches its children),
    // and every bump of a collider's transform puts it on the moved list: only those are
    // looked at. Mostly only the versions: the collider itself is another cache miss, and
    // its shape fields are checked whenever a query meets it (a sphere that only turned is
    // let wait only while they hold).
    if (boundEpoch_ != bodyEpoch_) {
        boundEpoch_ = bodyEpoch_;
        for (std::uint32_t id = 0; id < proxies_.size(); ++id) {
            if (proxies_[id].collider) SetBody(id, BodyAbove(*proxies_[id].transform));
        }
    }
    // Each one is either up to date (a query refreshed it: off the list), to be refreshed
    // now (off the list once it is), or waits for a query (stays on the list).
    std::size_t still = 0;
    refreshNow_.clear();
    for (std::uint32_t id : moved_) {
        Proxy& p = proxies_[id];
        if (!p.collider) {
            p.pending = false;
            continue;
        }
        Transform& t = *p.transform;
        if (!p.fresh && t.Version() == p.version) {
            p.pending = false;
            t.WatcherCaughtUp();
            continue;
        }
        // Moved sideways, or turned in place: filed right, brought up to date when a query
        // reaches it. A body's own colliders are the queries, so they are always made fresh.
        // Reparenting changes z too, so a body can only change under a z version bump.
        if ((p.fresh || p.body || t.ZVersion() != p.zVersion) &&
            !(p.turnProof && t.PivotVersion() == p.pivotVersion && SameShape(*p.collider, p))) {
            refreshNow_.push_back(id);
        } else {
            moved_[still++] = id;
        }
    }
    moved_.resize(still);
    // In id order, as the cells were always filed: ties in z keep going out the same way.
    for (std::size_t i = 1; i < refreshNow_.size(); ++i) {
        const std::uint32_t id = refreshNow_[i];
        std::size_t j = i;
        for (; j > 0 && id < refreshNow_[j - 1]; --j) refreshNow_[j] = refreshNow_[j - 1];
        refreshNow_[j] = id;
    }
    for (std::uint32_t id : refreshNow_) {
        Proxy& p = proxies_[id];
        if (Refresh(p, true)) SetBody(id, BodyAbove(*p.transform));
        p.pending = false;
        p.transform->WatcherCaughtUp();
    }
    queriers_.clear();
    for (std::uint32_t id : bodied_) {
        if (Querier(proxies_[id])) queriers_.push_back(id);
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
            auto* s = As<SphereCollider>(component.get());
            if (!s || s->isTrigger || s->physicsSlot_ < 0) continue;
            Vec3 c = s->WorldCenter();
            float r = s->WorldRadius();
            Bounds b = Union(SphereBounds(c, r), SphereBounds(c - motion, r));
            swept = spheres_.empty() ? b : Union(swept, b);
            minRadius = std::min(minRadius, r);
            spheres_.push_back({s, c - motion, r});
        }
        if (spheres_.empty() || !Finite(swept)) continue;

        // Solids near the swept path, from the cells it crosses.
        candidates_.clear();
        ForEachNear(swept.min.z, swept.max.z, [&](std::uint32_t id, const Proxy& p) {
            if (p.trigger || !p.finite || p.object == &object || p.body == body || !p.bounds.Overlaps(swept)) return;
            candidates_.push_back(id);
        });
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

void PhysicsWorld::RefreshQueriers() {
    // A pushed body has moved again, and any querier's shape fields may have changed.
    std::size_t out = 0;
    for (std::uint32_t id : queriers_) {
        Proxy& p = proxies_[id];
        Refresh(p, true);
        if (Querier(p)) queriers_[out++] = id;
    }
    queriers_.resize(out);
}

void PhysicsWorld::FindContacts() {
    current_.clear();
    entered_.clear();
    recheck_.clear();
    for (const Pair& p : overlaps_) recheck_.push_back({KeyOf(p.idA, p.idB)});
    std::sort(recheck_.begin(), recheck_.end());
    // Queriers by z, so pairs come out from the back of the track forwards; by id where z ties.
    for (std::size_t i = 1; i < queriers_.size(); ++i) {
        const std::uint32_t id = queriers_[i];
        const float z = proxies_[id].bounds.min.z;
        auto after = [&](std::uint32_t other) {
            const float otherZ = proxies_[other].bounds.min.z;
            return z < otherZ || (z == otherZ && id < other);
        };
        std::size_t j = i;
        for (; j > 0 && after(queriers_[j - 1]); --j) queriers_[j] = queriers_[j - 1];
        queriers_[j] = id;
    }
    for (std::size_t i = 0; i < queriers_.size(); ++i) {
        Proxy& q = proxies_[queriers_[i]];
        q.rank = static_cast<std::uint32_t>(i + 1);
        q.rankStep = stepCount_;
    }
    for (std::uint32_t qid : queriers_) {
        const Proxy& q = proxies_[qid];
        ForEachNear(q.bounds.min.z, q.bounds.max.z, [&](std::uint32_t id, const Proxy& c) {
            if (id == qid || !(q.trigger || c.trigger) || c.object == q.object) return;
            // Two bodies' colliders: the earlier querier has tested this pair already.
            if (c.rankStep == stepCount_ && c.rank < q.rank && Querier(c)) return;
            if (!c.finite || !q.bounds.Overlaps(c.bounds) || !ShapesOverlap(q, c)) return;
            const bool qFirst = !(c.bounds.min.z < q.bounds.min.z);
            const Proxy& a = qFirst ? q : c;
            const Proxy& b = qFirst ? c : q;
            const Pair pair{a.collider, b.collider, a.collider->physicsId_, b.collider->physicsId_, a.bounds.min.z,
                            b.bounds.min.z};
            current_.push_back(pair);
            if (!std::binary_search(recheck_.begin(), recheck_.end(), PairKey{KeyOf(pair.idA, pair.idB)})) {
                entered_.push_back(pair);
            }
        });
    }
    overlaps_.swap(current_);
    // Enters go out back to front along the track (a recycler's before the pairs of what it takes).
    for (std::size_t i = 1; i < entered_.size(); ++i) {
        const Pair p = entered_[i];
        auto before = [](const Pair& x, const Pair& y) {
            return x.lowZ < y.lowZ || (x.lowZ == y.lowZ && x.highZ < y.highZ);
        };
        std::size_t j = i;
        for (; j > 0 && before(p, entered_[j - 1]); --j) entered_[j] = entered_[j - 1];
        entered_[j] = p;
    }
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

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit) const {
    const float length = direction.Length();
    if (!(length > 1e-12f) || !(maxDistance >= 0) || !std::isfinite(length)) return false;
    const Ray ray{origin, direction / length};
    // Things may have moved since the step: bring the cells up to date first. The world
    // owns its physics as a plain member, so the cast only drops our own promise.
    auto& self = const_cast<PhysicsWorld&>(*this);
    self.Sync();
    // Only the cells along the ray's z extent (a ray straight down touches one or two).
    const float zEnd = origin.z + ray.direction.z * maxDistance;
    const float slack = 1e-4f * (std::fabs(origin.z) + maxDistance + 1.0f);
    RaycastHit best;
    bool found = false;
    float reach = maxDistance;
    self.ForEachNear(std::min(origin.z, zEnd) - slack, std::max(origin.z, zEnd) + slack,
                     [&](std::uint32_t, const Proxy& p) {
                         if (!p.finite || !RayHitsBounds(ray, p.bounds, reach)) return;
                         const Collider* c = p.collider;
                         if (c->ContainsPoint(origin)) return;  // the shape the ray starts in is not in the way
                         RaycastHit h;
                         if (!c->Raycast(ray, reach, h)) return;
                         if (!found || h.distance < best.distance) {
                             best = h;
                             reach = h.distance;
                             found = true;
                         }
                     });
    if (found && hit) *hit = best;
    return found;
}

}  // namespace engine
