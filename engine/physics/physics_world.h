#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

/// The world's physics: moves rigid bodies, resolves sphere-versus-solid collisions and
/// reports trigger contacts once per new overlap. A pair only exists when at least one of
/// its colliders has an attached, active rigid body (kinematic counts): two colliders
/// without one never meet. Contacts are gathered during the step and handed out after it.
class PhysicsWorld final : private TransformWatcher {
public:
    PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 gravity{0, -9.81f, 0};

    /// One physics step of `dt` seconds: integrate, collide, then OnTriggerEnter on every
    /// component of both objects of each pair that began to overlap (at least one trigger,
    /// at least one body).
    void Step(float dt);
    /// The nearest collider hit along the ray within maxDistance, ignoring colliders that
    /// contain the origin; triggers are hit too.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit = nullptr) const;

    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& b);
    void Remove(Rigidbody& b);

    std::size_t ColliderCount() const { return colliderCount_; }
    std::size_t OverlapCount() const { return overlaps_.size(); }

private:
    static constexpr std::uint32_t kNoProxy = ~std::uint32_t{0};

    // A registered collider as the step sees it (indexed by its id), with the bounds cached
    // from its placement and shape fields, and the z cells it is filed under. A collider
    // that only moved sideways keeps its old bounds until a query reaches its cells: its z,
    // and so its cells, are still right.
    struct Proxy {
        Collider* collider = nullptr;  // null while the id is free
        Transform* transform = nullptr;
        const SceneObject* object = nullptr;
        Rigidbody* body = nullptr;     // the attached one, as of the last refresh
        Bounds bounds{};
        std::uint32_t version = 0;     // the transform version the bounds were made from
        std::uint32_t zVersion = 0;    // its z version then: while it holds, the cells are right
        std::uint32_t pivotVersion = 0;  // its pivot version then
        Vec3 center{};                 // the shape fields they were made from
        Vec3 extent{};                 // radius or size
        std::int32_t cellLo = 0;       // filed under cells cellLo..cellHi
        std::int32_t cellHi = -1;
        std::uint32_t seen = 0;        // the last query that looked at it
        std::uint32_t rank = 0;        // its place among this step's queriers, from 1
        std::uint32_t rankStep = 0;
        // The next collider on the same transform: the transform's watch tag names the first.
        std::uint32_t nextOnTransform = kNoProxy;
        bool pending = false;          // in moved_: its transform changed since its bounds were made
        bool trigger = false;
        bool fresh = false;            // new: no bounds made yet
        bool finite = false;           // no NaN or infinity in the bounds
        bool filed = false;
        bool wide = false;             // filed in wide_ rather than in cells
        bool axisAligned = false;      // a box whose axes are the world's: its bounds are exact
        // A sphere about its pivot, in axes that keep their lengths however it turns, whose
        // cells no turn in place can change: while the pivot version holds, its bounds can
        // wait for a query like a sideways move's.
        bool turnProof = false;
    };
    struct Pair {
        Collider* a;  // the one earlier in z
        Collider* b;
        std::uint32_t idA;
        std::uint32_t idB;
        float lowZ;   // the order enters go out in
        float highZ;
    };
    struct PairKey {
        std::uint64_t key;
        bool operator<(const PairKey& o) const { return key < o.key; }
    };
    struct SolidSphere {
        SphereCollider* collider;
        Vec3 startCenter;
        float radius;
    };

    // A watched transform moved: its colliders go on the list the next sync looks at.
    void PlacementChanged(std::uint32_t firstId) override;
    void MarkMoved(std::uint32_t id);
    void WatchTransform(std::uint32_t id);
    void UnwatchTransform(std::uint32_t id);
    void SetBody(std::uint32_t id, Rigidbody* body);

    void Integrate(float dt);
    void Sync();
    bool Refresh(Proxy& p, bool fileNow);
    static bool SameShape(const Collider& c, const Proxy& p);
    // Whether a turn of the sphere's transform in place leaves it in the cells it is in.
    bool TurnProof(const Proxy& p, const Mat4& m, float worldRadius) const;
    void File(std::uint32_t id);
    void Unfile(std::uint32_t id);
    template <class F>
    void ForEachNear(float zLo, float zHi, F&& visit);
    template <class F>
    void WalkCells(float zLo, float zHi, F&& once);
    bool ResolveCollisions();
    void RefreshQueriers();
    void FindContacts();
    void DispatchEnters();
    bool PairLive(std::size_t entered) const;
    void Notify(Collider& self, Collider& other, std::size_t entered);
    bool Querier(const Proxy& p) const;
    Rigidbody* BodyAbove(const Transform& t) const;

    // Exact shape tests; the bounds have already been seen to overlap.
    static bool ShapesOverlap(const Proxy& a, const Proxy& b);
    // How far a solid sphere must move, and along which normal, to leave `other`.
    static bool Penetration(Vec3 center, float radius, const Collider& other, Vec3& push, Vec3& normal);

    std::vector<Proxy> proxies_;                   // by id
    std::vector<std::vector<std::uint32_t>> cells_;  // a ring of z cells, ids filed by bounds
    std::vector<std::uint32_t> wide_;              // too long in z for the cells
    std::vector<Rigidbody*> bodies_;
    std::vector<Pair> overlaps_;                   // last step's
    std::vector<Pair> current_;                    // this step's
    std::vector<Pair> entered_;                    // to hand out
    std::vector<PairKey> recheck_;                 // last step's pairs, sorted
    std::vector<std::uint32_t> freeIds_;
    std::vector<std::uint32_t> moved_;             // pending colliders, each once
    std::vector<std::uint32_t> refreshNow_;        // the ones a sync refiles
    std::vector<std::uint32_t> bodied_;            // colliders with a body
    std::vector<std::uint32_t> queriers_;          // colliders with a body, by bounds.min.z
    std::vector<std::uint32_t> candidates_;
    std::vector<std::uint32_t> refile_;            // refreshed mid-walk, to file after it
    std::vector<SolidSphere> spheres_;
    std::size_t colliderCount_ = 0;
    std::uint32_t queryStamp_ = 0;
    std::uint32_t stepCount_ = 0;
    std::uint32_t bodyEpoch_ = 1;                  // bumped whenever a body comes or goes
    std::uint32_t boundEpoch_ = 0;                 // the epoch proxies' bodies were found in
};

}  // namespace engine
