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
    struct Proxy {
        Collider* collider;
        Bounds bounds;
        const SceneObject* object;
        bool trigger;
        bool moved;  // shape or placement changed since the last step looked
        bool live;
    };
    struct PairSlot {
        Collider* a = nullptr;  // null marks an empty slot
        Collider* b = nullptr;
        std::uint32_t stamp = 0;  // the step that last saw the pair overlap
    };
    struct SolidSphere {
        SphereCollider* collider;
        Vec3 startCenter;
        float radius;
    };

    void Integrate(float dt);
    void RefreshProxies();
    void SortProxies();
    bool ResolveCollisions();
    void RefreshMovers();
    void FindContacts();
    void TestPair(std::uint32_t earlier, std::uint32_t later);
    void DispatchEnters();
    bool PairLive(std::size_t entered) const;
    void Notify(Collider& self, Collider& other, std::size_t entered);

    std::size_t FindPair(const Collider* a, const Collider* b) const;
    void InsertPair(Collider* a, Collider* b);
    void ErasePairAt(std::size_t slot);
    void GrowPairTable();

    World* world_;
    std::vector<Collider*> colliders_;   // holes (null) are compacted in Step; kept in last step's z order
    std::vector<Rigidbody*> bodies_;
    std::vector<Proxy> proxies_;         // sorted by bounds.min.z each step
    std::vector<std::pair<Collider*, Collider*>> overlaps_;     // last step's, in sweep order
    std::vector<std::pair<Collider*, Collider*>> current_;      // this step's
    std::vector<std::pair<Collider*, Collider*>> entered_;      // to hand out
    std::vector<PairSlot> pairTable_;    // the pairs of overlaps_, keyed by address (open addressing)
    std::size_t pairCount_ = 0;
    std::uint32_t stamp_ = 0;
    std::vector<std::uint32_t> activeTriggers_;
    std::vector<std::uint32_t> activeSolids_;
    std::vector<Collider*> movers_;      // colliders whose bounds changed this step
    std::vector<std::uint32_t> candidates_;
    std::vector<SolidSphere> spheres_;
    std::size_t colliderCount_ = 0;
    float maxSpanZ_ = 0;                 // the longest proxy along z, to bound searches
};

}  // namespace engine
