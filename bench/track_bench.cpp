// The track's steady-state costs: one CreatePath, and a whole frame with a long track.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "app/sim_runner.h"
#include "bench/allocation_counter.h"
#include "content/scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/storage/resources.h"
#include "run/game_manager.h"
#include "run/player_controller.h"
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

/// Moves the camera, and the recycler riding behind it, so that `live` tiles stay ahead
/// of the recycler: the track then keeps a steady length, as it does behind a hopping ball.
void KeepTrackLength(engine::World& world, int live) {
    GameManager* gm = GameManager::Instance;
    engine::SceneObject* camera = world.FindPath("Main Camera");
    engine::SceneObject* recycler = world.FindPath("Main Camera/Recycler");
    if (!camera || !recycler) return;
    engine::Transform& cam = camera->GetTransform();
    float lag = cam.Position().z - recycler->GetTransform().Position().z;
    float behind = gm->currentZPos - static_cast<float>(live * gm->pathSpace) - 2.5f;
    engine::Vec3 p = cam.Position();
    cam.SetPosition({p.x, p.y, behind + lag});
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

namespace {

/// A whole frame of play with the bot steering: input, physics, the ball, the camera,
/// the effects and the track.
void BM_FramePlaying(benchmark::State& state) {
    hop::app::SimRunner runner(hop::app::SimOptions{{}, 11, true});
    std::ostringstream sink;
    runner.GetWorld().Audio().SetRecording(false);  // as in the game: nobody reads a record of plays
    // The daily gift claimed, as most players have: its countdown runs on the game screens.
    for (const char* line : {"load Game", "step", "call DailyRewardManager DailyRewardManager ResetNextRewardTime",
                             "call GameManager GameManager PlayGame", "autoplay on"}) {
        runner.Execute(line, sink);
    }
    // Play in until the pools have seen a long run; deaths are continued.
    // A death is answered as a player would: the revive screen comes up after half a
    // second, then the continue glides for 0.6 s.
    auto continueRun = [&] {
        for (int i = 0; i < 45; ++i) runner.StepFrame();
        runner.Execute("call GameManager GameManager SetContinueGame", sink);
        for (int i = 0; i < 37; ++i) runner.StepFrame();
    };
    auto playOn = [&] {
        runner.StepFrame();
        if (GameManager::Instance->GameState() == hop::GameState::Revive) continueRun();
    };
    for (int i = 0; i < 20000; ++i) playOn();
    std::size_t allocations = 0, steadyAllocations = 0;
    std::int64_t frames = 0, steadyFrames = 0;
    std::size_t lastMade = 0;
    int deaths = 0;
    // Steady frames: the ball hops on, nothing dies, and no piece of the surroundings is
    // streamed in (those are made from their template as the ball passes, and swept away).
    bool lastSteady = false;
    for (auto _ : state) {
        const std::size_t objectsBefore = runner.GetWorld().ObjectCount();
        const std::size_t before = hop::bench::AllocationCount();
        runner.StepFrame();
        const std::size_t made = hop::bench::AllocationCount() - before;
        allocations += made;
        ++frames;
        if (GameManager::Instance->GameState() == hop::GameState::Revive) {
            // The frame before handed over to Revive was the death: it wrote the screenshot.
            if (lastSteady) {
                steadyAllocations -= lastMade;
                --steadyFrames;
            }
            lastSteady = false;
            state.PauseTiming();
            continueRun();
            ++deaths;
            state.ResumeTiming();
            continue;
        }
        lastSteady = hop::PlayerController::Instance->PlayerState() == hop::PlayerState::Living &&
                     runner.GetWorld().ObjectCount() == objectsBefore;
        if (lastSteady) {
            steadyAllocations += made;
            ++steadyFrames;
        }
        lastMade = made;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["allocs_per_steady_frame"] =
        static_cast<double>(steadyAllocations) / static_cast<double>(std::max<std::int64_t>(steadyFrames, 1));
    state.counters["score"] = ScoreManager::Instance->Score();
    state.counters["deaths"] = deaths;
    state.counters["steady_frames"] = static_cast<double>(steadyFrames);
    state.counters["objects"] = static_cast<double>(runner.GetWorld().ObjectCount());
}
BENCHMARK(BM_FramePlaying);

}  // namespace
