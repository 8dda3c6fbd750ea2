#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

/// The world's physics: moves rigid bodies, resolves sphere-versus-solid collisions and
/// reports trigger contacts once per new overlap. Contacts are gathered during the step
/// and handed out after it.
class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world);

    Vec3 gravity{0, -9.81f, 0};

    /// One physics step of `dt` seconds: integrate, collide, then OnTriggerEnter on every
    /// component of both objects of each pair that began to overlap (at least one trigger).
    void Step(float dt);
    /// The nearest collider hit along the ray within maxDistance, ignoring colliders that
    /// contain the origin; triggers are hit too.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit = nullptr) const;

    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& b);
    void Remove(Rigidbody& b);

    std::size_t ColliderCount() const;
    std::size_t OverlapCount() const { return overlaps_.size(); }

private:
    // A registered collider as the step sees it, with the bounds cached from its placement
    // and shape fields; kept in the registry's order, sorted by bounds.min.z.
    struct Proxy {
        Collider* collider;
        Bounds bounds;  // empty while not live
        const SceneObject* object;
        std::uint32_t id;
        std::uint32_t version;  // the transform version the bounds were made from
        Vec3 center;            // the shape fields they were made from
        Vec3 extent;            // radius or size
        bool trigger;
        bool moved;        // changed since the last step (or new)
        bool reshaped;     // new, or its shape fields or finiteness changed, this step
        bool finite;       // no NaN or infinity in the bounds
        bool live;         // finite, on an active and enabled collider
        bool axisAligned;  // a box whose axes are the world's: its bounds are exact
    };
    struct Pair {
        Collider* a;  // the one earlier in z when the pair began
        Collider* b;
        std::uint32_t idA;
        std::uint32_t idB;
    };
    struct PairKey {
        std::uint64_t key;
        bool operator<(const PairKey& o) const { return key < o.key; }
    };
    // Where a collider is in the world: a box's matrix (its 3x3 part and translation), or a
    // sphere's world centre and radius.
    struct Pose {
        float linear[9];
        Vec3 origin;
        float radius;
    };
    struct PoseRecord {
        Pose previous;  // as the last step saw it, when it moved this step
        Pose current;
    };
    struct SolidSphere {
        SphereCollider* collider;
        Vec3 startCenter;
        float radius;
    };

    void Integrate(float dt);
    void RefreshProxies();
    bool Refresh(Proxy& p, bool firstThisStep);
    bool SameRelation(const Proxy& a, const Proxy& b) const;
    void SortProxies();
    bool ResolveCollisions();
    void RefreshMovers();
    void FindContacts();
    void SweepAll();
    void ScanAround(std::uint32_t mover, std::uint32_t& from);
    void TestPair(std::uint32_t earlier, std::uint32_t later);
    void DispatchEnters();
    bool PairLive(std::size_t entered) const;
    void Notify(Collider& self, Collider& other, std::size_t entered);
    const Bounds* FreshBounds(const Collider& c) const;

    // Exact shape tests; the broad phase has already seen the bounds overlap.
    static bool ShapesOverlap(const Proxy& a, const Proxy& b);
    // How far a solid sphere must move, and along which normal, to leave `other`.
    static bool Penetration(Vec3 center, float radius, const Collider& other, Vec3& push, Vec3& normal);

    World* world_;
    std::vector<Collider*> colliders_;   // holes (null) are compacted in Step; in last step's z order
    std::vector<Rigidbody*> bodies_;
    std::vector<Proxy> proxies_;         // proxies_[i] is colliders_[i] as of the last step
    std::vector<Pair> overlaps_;         // last step's, in the order they were found
    std::vector<Pair> current_;          // this step's
    std::vector<Pair> entered_;          // to hand out
    std::vector<PairKey> recheck_;       // last step's pairs with a moved member, sorted
    std::vector<std::uint8_t> movedById_;
    std::vector<PoseRecord> poses_;      // by id
    std::vector<std::uint32_t> freeIds_;
    std::uint32_t nextId_ = 0;
    std::vector<std::uint32_t> activeTriggers_;
    std::vector<std::uint32_t> activeSolids_;
    std::vector<Collider*> movers_;      // colliders whose bounds changed this step
    std::vector<std::uint32_t> candidates_;
    std::vector<SolidSphere> spheres_;
    std::size_t colliderCount_ = 0;
    float maxSpanZ_ = 0;                 // the longest proxy along z, to bound searches
};

}  // namespace engine
