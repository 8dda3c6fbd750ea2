// The track's steady-state costs: one CreatePath, and a whole frame with a long track.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/allocation_counter.h"
#include "content/scenes.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/storage/resources.h"
#include "run/game_manager.h"
#include "run/score_manager.h"

namespace {

using hop::GameManager;
using MarquilGames::ScoreManager;

constexpr float kFrame = 1.0f / 60.0f;

/// A game scene at start-up, its pools warmed so that steady play creates nothing.
std::unique_ptr<engine::World> GameWorld() {
    auto world = std::make_unique<engine::World>();
    hop::content::Install(*world);
    world->LoadSceneNow(hop::content::kGameScene);
    world->Step(kFrame);
    return world;
}

/// Moves the recycler so that `live` tiles stay ahead of it: the track then reaches a
/// steady length, as it does behind a hopping ball.
void KeepTrackLength(engine::World& world, int live) {
    GameManager* gm = GameManager::Instance;
    float behind = gm->currentZPos - static_cast<float>(live * gm->pathSpace) - 2.5f;
    world.FindPath("Main Camera/Recycler")->GetTransform().SetPosition({0, -0.6f, behind});
}

void BM_CreatePath(benchmark::State& state) {
    auto world = GameWorld();
    GameManager* gm = GameManager::Instance;
    ScoreManager::Instance->AddScore(static_cast<int>(state.range(0)));
    // Warm the pools: a steady run reuses recycled tiles, coins and obstacles.
    for (int i = 0; i < 400; ++i) {
        gm->CreatePath();
        KeepTrackLength(*world, 300);
        world->Step(kFrame);
    }
    std::size_t before = hop::bench::AllocationCount();
    std::int64_t calls = 0;
    for (auto _ : state) {
        gm->CreatePath();
        ++calls;
        state.PauseTiming();
        KeepTrackLength(*world, 300);
        world->Step(kFrame);
        state.ResumeTiming();
    }
    state.counters["allocs_per_call"] =
        static_cast<double>(hop::bench::AllocationCount() - before) / static_cast<double>(calls);
    state.counters["tiles_in_pool"] = static_cast<double>(gm->listPathControl.items.size());
}
BENCHMARK(BM_CreatePath)->Arg(0)->Arg(100)->Arg(500);

void BM_FrameWith300Tiles(benchmark::State& state) {
    auto world = GameWorld();
    GameManager* gm = GameManager::Instance;
    ScoreManager::Instance->AddScore(250);  // the hardest band: most slides, coins, obstacles
    for (int i = 0; i < 600; ++i) {
        gm->CreatePath();
        KeepTrackLength(*world, 300);
        world->Step(kFrame);
    }
    gm->PlayGame();
    std::size_t before = hop::bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        world->Step(kFrame);
        ++frames;
    }
    int live = 0;
    for (auto* tile : gm->listPathControl.items) live += tile->Object().ActiveInHierarchy() ? 1 : 0;
    state.counters["live_tiles"] = live;
    state.counters["colliders"] = static_cast<double>(world->Physics().ColliderCount());
    state.counters["allocs_per_frame"] =
        static_cast<double>(hop::bench::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameWith300Tiles);

}  // namespace
