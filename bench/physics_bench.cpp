// The physics step on a long track: ~1000 colliders, nearly all still, a ball moving
// through them and a recycler sending passed tiles to the front. Only colliders with a
// body look for contacts, so the ball and the recycler carry kinematic ones.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/allocation_counter.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::Component;
using engine::Quat;
using engine::SceneObject;
using engine::SphereCollider;
using engine::Vec3;
using engine::World;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kTileSpacing = 5.0f;
constexpr int kTiles = 375;  // ~1000 colliders
constexpr float kBallSpeed = 12.0f;  // units per second along +z

// Sends a tile that meets it to the front of the track, as the game's pool does.
class Recycler final : public Component {
    HOP_COMPONENT(Recycler)
public:
    float* frontZ = nullptr;
    int recycled = 0;

protected:
    void OnTriggerEnter(Collider& other) override {
        SceneObject& tile = other.Object();
        if (tile.Tag() != "Tile") return;
        tile.SetActive(false);
        *frontZ += kTileSpacing;
        Vec3 p = tile.GetTransform().Position();
        tile.GetTransform().SetPosition({p.x, p.y, *frontZ});
        tile.SetActive(true);
        ++recycled;
    }
};

struct Track {
    std::unique_ptr<World> world;
    SceneObject* ball = nullptr;
    SceneObject* recycler = nullptr;
    Recycler* recycling = nullptr;
    SceneObject* sweeper = nullptr;
    float frontZ = 0;
};

// Per tile: the tilted tile volume, its centre point, and every other tile a coin or an
// obstacle, as the game lays them out (~3.3 colliders a tile).
std::unique_ptr<Track> BuildTrack(bool withRecycler) {
    auto track = std::make_unique<Track>();
    track->world = std::make_unique<World>();
    World& w = *track->world;
    for (int i = 0; i < kTiles; ++i) {
        const float z = static_cast<float>(i) * kTileSpacing;
        SceneObject* tile = w.CreateObject("Tile");
        tile->SetTag("Tile");
        tile->GetTransform().SetPositionAndRotation({static_cast<float>(i % 3) - 1.0f, -0.6f, z},
                                                    Quat::Euler(-11, 0, 0));
        auto* body = tile->AddComponent<BoxCollider>();
        body->isTrigger = true;
        body->size = {1.57f, 0.2f, 1.5f};
        SceneObject* center = w.CreateObject("CenterPoint", tile);
        center->GetTransform().SetLocalPosition({0, 0.11f, 0});
        auto* mark = center->AddComponent<BoxCollider>();
        mark->isTrigger = true;
        mark->size = {0.5f, 0.05f, 0.5f};
        if (i % 2 == 0) {
            SceneObject* coin = w.CreateObject("Coin", tile);
            coin->GetTransform().SetLocalPosition({0, 0.8f, 0});
            auto* c = coin->AddComponent<SphereCollider>();
            c->isTrigger = true;
            c->radius = 0.3f;
        } else if (i % 6 == 1) {
            SceneObject* obstacle = w.CreateObject("Obstacle", tile);
            obstacle->GetTransform().SetLocalPosition({0.4f, 0.45f, 0});
            auto* c = obstacle->AddComponent<BoxCollider>();
            c->isTrigger = true;
            c->size = {0.5f, 0.7f, 0.5f};
        }
        track->frontZ = z;
    }
    track->ball = w.CreateObject("Ball");
    track->ball->GetTransform().SetPosition({0, 0, 0});
    track->ball->AddComponent<SphereCollider>()->radius = 0.25f;
    track->ball->AddComponent<engine::Rigidbody>()->isKinematic = true;
    if (withRecycler) {
        track->recycler = w.CreateObject("Recycler");
        track->recycler->GetTransform().SetPosition({0, -0.6f, -8});
        auto* wall = track->recycler->AddComponent<BoxCollider>();
        wall->isTrigger = true;
        wall->size = {40, 20, 1};
        track->recycler->AddComponent<engine::Rigidbody>()->isKinematic = true;
        track->recycling = track->recycler->AddComponent<Recycler>();
        track->recycling->frontZ = &track->frontZ;
    }
    w.Step(kFrame);
    return track;
}

// Ball, recycler and sweeper move on together, so the track keeps its length.
void Advance(Track& track, float dz) {
    track.ball->GetTransform().Translate({0, 0, dz});
    if (track.recycler) track.recycler->GetTransform().Translate({0, 0, dz});
    if (track.sweeper) track.sweeper->GetTransform().Translate({0, 0, dz});
}

void Report(benchmark::State& state, const engine::PhysicsWorld& physics, std::size_t allocationsBefore) {
    const auto allocations = static_cast<double>(hop::bench::AllocationCount() - allocationsBefore);
    state.counters["allocs_per_step"] = allocations / static_cast<double>(state.iterations());
    state.counters["colliders"] = static_cast<double>(physics.ColliderCount());
    state.counters["overlaps"] = static_cast<double>(physics.OverlapCount());
}

void BM_PhysicsStepStillTrack(benchmark::State& state) {
    auto track = BuildTrack(false);
    engine::PhysicsWorld& physics = track->world->Physics();
    for (int i = 0; i < 120; ++i) physics.Step(kFrame);
    const std::size_t before = hop::bench::AllocationCount();
    for (auto _ : state) physics.Step(kFrame);
    Report(state, physics, before);
}
BENCHMARK(BM_PhysicsStepStillTrack);

void BM_PhysicsStepMovingBall(benchmark::State& state) {
    auto track = BuildTrack(true);
    engine::PhysicsWorld& physics = track->world->Physics();
    // Run in until the recycler has turned the track over once: the pools are warm.
    while (track->recycling->recycled < kTiles) {
        Advance(*track, kBallSpeed * kFrame);
        physics.Step(kFrame);
    }
    const std::size_t before = hop::bench::AllocationCount();
    for (auto _ : state) {
        Advance(*track, kBallSpeed * kFrame);
        physics.Step(kFrame);
    }
    Report(state, physics, before);
}
BENCHMARK(BM_PhysicsStepMovingBall);

// The hardest band: a third of the tiles slide from side to side every frame, so their
// contacts are tested again each step, turned boxes and all.
void BM_PhysicsStepSlidingTiles(benchmark::State& state) {
    auto track = BuildTrack(true);
    engine::PhysicsWorld& physics = track->world->Physics();
    std::vector<engine::Transform*> sliding;
    int tiles = 0;
    for (SceneObject* root : track->world->Roots()) {
        if (root->Tag() == "Tile" && tiles++ % 3 == 0) sliding.push_back(&root->GetTransform());
    }
    float t = 0;
    auto slide = [&] {
        t += kFrame;
        for (std::size_t i = 0; i < sliding.size(); ++i) {
            Vec3 p = sliding[i]->Position();
            sliding[i]->SetPosition({std::sin(t * 2 + static_cast<float>(i)), p.y, p.z});
        }
    };
    for (int i = 0; i < 120; ++i) {
        slide();
        physics.Step(kFrame);
    }
    const std::size_t before = hop::bench::AllocationCount();
    for (auto _ : state) {
        slide();
        physics.Step(kFrame);
    }
    Report(state, physics, before);
    state.counters["sliding_tiles"] = static_cast<double>(sliding.size());
}
BENCHMARK(BM_PhysicsStepSlidingTiles);

// The game's hardest band as the physics sees it: about half the tiles (180) slide every
// frame while three bodies (ball, recycler, a sweeper far behind) move along the track.
void BM_PhysicsStepSlidingTilesThreeBodies(benchmark::State& state) {
    auto track = BuildTrack(true);
    World& w = *track->world;
    track->sweeper = w.CreateObject("Sweeper");
    track->sweeper->GetTransform().SetPosition({0, 0, -30});
    auto* broom = track->sweeper->AddComponent<BoxCollider>();
    broom->isTrigger = true;
    broom->size = {60, 30, 2};
    track->sweeper->AddComponent<engine::Rigidbody>()->isKinematic = true;
    engine::PhysicsWorld& physics = w.Physics();
    while (track->recycling->recycled < kTiles) {
        Advance(*track, kBallSpeed * kFrame);
        physics.Step(kFrame);
    }
    std::vector<engine::Transform*> sliding;
    int tiles = 0;
    for (SceneObject* root : w.Roots()) {
        if (root->Tag() == "Tile" && tiles++ % 2 == 0 && sliding.size() < 180) sliding.push_back(&root->GetTransform());
    }
    float t = 0;
    auto frame = [&] {
        t += kFrame;
        for (std::size_t i = 0; i < sliding.size(); ++i) {
            Vec3 p = sliding[i]->Position();
            sliding[i]->SetPosition({std::sin(t * 2 + static_cast<float>(i)), p.y, p.z});
        }
        Advance(*track, kBallSpeed * kFrame);
        physics.Step(kFrame);
    };
    for (int i = 0; i < 120; ++i) frame();
    const std::size_t before = hop::bench::AllocationCount();
    for (auto _ : state) frame();
    Report(state, physics, before);
    state.counters["sliding_tiles"] = static_cast<double>(sliding.size());
}
BENCHMARK(BM_PhysicsStepSlidingTilesThreeBodies);

// A ball with a rigid body resting on a solid floor, on top of the still track.
void BM_PhysicsStepRestingBody(benchmark::State& state) {
    auto track = BuildTrack(false);
    World& w = *track->world;
    SceneObject* floor = w.CreateObject("Floor");
    floor->GetTransform().SetPosition({0, -3, 50});
    floor->AddComponent<BoxCollider>()->size = {4, 1, 4};
    SceneObject* ball = w.CreateObject("Body");
    ball->GetTransform().SetPosition({0, -2, 50});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    ball->AddComponent<engine::Rigidbody>();
    engine::PhysicsWorld& physics = w.Physics();
    for (int i = 0; i < 120; ++i) physics.Step(kFrame);
    const std::size_t before = hop::bench::AllocationCount();
    for (auto _ : state) physics.Step(kFrame);
    Report(state, physics, before);
    state.counters["ball_y"] = static_cast<double>(ball->GetTransform().Position().y);
}
BENCHMARK(BM_PhysicsStepRestingBody);

void BM_PhysicsRaycastDown(benchmark::State& state) {
    auto track = BuildTrack(false);
    engine::PhysicsWorld& physics = track->world->Physics();
    engine::RaycastHit hit;
    float z = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(physics.Raycast({0, 2, z}, Vec3::Down(), 10, &hit));
        z = z > 1400 ? 0 : z + 0.7f;
    }
}
BENCHMARK(BM_PhysicsRaycastDown);

}  // namespace
