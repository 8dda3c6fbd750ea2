// A drawn frame of play: the game scene with the bot playing, rendered offscreen; and the
// renderer's own share of a frame with a long track in view.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"
#include "bench/allocation_counter.h"
#include "bench/gl_target.h"
#include "content/scenes.h"
#include "engine/core/world.h"
#include "engine/platform/disk_files.h"
#include "engine/platform/memory_files.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/offscreen_gl_context.h"
#include "engine/ui/ui_system.h"
#include "run/game_manager.h"
#include "run/path_controller.h"
#include "run/player_controller.h"
#include "run/score_manager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// A GL target that can load the game scene.
struct Target : hop::bench::GlTarget {
    /// The game scene loaded into `world`, and a context and renderer for its screen.
    bool LoadGameScene(engine::World& world, benchmark::State& state) {
        hop::content::Install(world);
        world.LoadSceneNow(hop::content::kGameScene);
        return Make(world, state);
    }
};

void BM_RenderedFrameOfPlay(benchmark::State& state) {
    engine::World world;
    Target target;
    if (!target.LoadGameScene(world, state)) return;
    engine::GlRenderer& renderer = *target.renderer;
    const engine::ScreenSize& screen = world.Screen();
    world.Step(kFrame);
    // Start the run as a player would: a tap on the play button.
    engine::TapPoint tap = engine::FindTapPoint(*world.FindPath("Canvas/PlayBtn"));
    world.GetInput().QueuePointerDown(tap.point.x, tap.point.y);
    world.GetInput().QueuePointerUp();
    hop::app::AutoplayBot bot(7);
    std::size_t renderAllocs = 0;
    double renderCpu = 0;
    auto frame = [&] {
        bot.BeforeStep(world);
        world.Step(kFrame);
        const std::size_t mark = hop::bench::AllocationCount();
        const double cpu = hop::bench::ThreadCpuMs();
        renderer.Render(world, screen.width, screen.height);
        renderCpu += hop::bench::ThreadCpuMs() - cpu;
        renderAllocs += hop::bench::AllocationCount() - mark;
        glFinish();  // the frame as the player waits for it, rasterised
    };
    // Warm the pools, the caches and the driver before counting.
    for (int i = 0; i < 240; ++i) frame();
    std::size_t before = hop::bench::AllocationCount();
    renderAllocs = 0;
    renderCpu = 0;
    std::int64_t frames = 0, drawCalls = 0, triangles = 0, instances = 0, uploadBytes = 0, mostUploaded = 0;
    int mostDrawCalls = 0;
    for (auto _ : state) {
        frame();
        ++frames;
        const engine::RenderStats& stats = renderer.Stats();
        drawCalls += stats.drawCalls;
        mostDrawCalls = std::max(mostDrawCalls, stats.drawCalls);
        triangles += stats.triangles;
        instances += stats.instances;
        uploadBytes += stats.uploadBytes;
        mostUploaded = std::max(mostUploaded, stats.uploadBytes);
    }
    const double n = static_cast<double>(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(hop::bench::AllocationCount() - before) / n;
    state.counters["render_allocs_per_frame"] = static_cast<double>(renderAllocs) / n;
    state.counters["render_cpu_us"] = renderCpu / n * 1e3;
    state.counters["draw_calls"] = static_cast<double>(drawCalls) / n;
    state.counters["draw_calls_max"] = mostDrawCalls;
    state.counters["triangles"] = static_cast<double>(triangles) / n;
    state.counters["instances"] = static_cast<double>(instances) / n;
    state.counters["upload_kb"] = static_cast<double>(uploadBytes) / n / 1024;
    state.counters["upload_kb_max"] = static_cast<double>(mostUploaded) / 1024;
}
BENCHMARK(BM_RenderedFrameOfPlay)->Unit(benchmark::kMillisecond)->Iterations(600);

/// Moves the camera, and the recycler riding behind it, so that `live` tiles stay ahead of
/// the recycler.
void KeepTrackLength(engine::World& world, int live) {
    hop::GameManager* gm = hop::GameManager::Instance;
    engine::SceneObject* camera = world.FindPath("Main Camera");
    engine::SceneObject* recycler = world.FindPath("Main Camera/Recycler");
    if (!camera || !recycler) return;
    engine::Transform& cam = camera->GetTransform();
    const float lag = cam.Position().z - recycler->GetTransform().Position().z;
    const float behind = gm->currentZPos - static_cast<float>(live * gm->pathSpace) - 2.5f;
    const engine::Vec3 p = cam.Position();
    cam.SetPosition({p.x, p.y, behind + lag});
}

/// The renderer alone over a track of 300 tiles in the hardest band (slides, coins and
/// obstacles), the world stepping between frames so that sliding tiles move.
void BM_RenderWith300Tiles(benchmark::State& state) {
    engine::World world;
    Target target;
    if (!target.LoadGameScene(world, state)) return;
    world.Step(kFrame);
    engine::GlRenderer& renderer = *target.renderer;
    const engine::ScreenSize& screen = world.Screen();
    hop::GameManager* gm = hop::GameManager::Instance;
    MarquilGames::ScoreManager::Instance->AddScore(250);
    // As the track bench keeps it: the camera rides back so that 300 tiles lie ahead.
    for (int i = 0; i < 600; ++i) {
        gm->CreatePath();
        KeepTrackLength(world, 300);
        world.Step(kFrame);
    }
    gm->PlayGame();
    for (int i = 0; i < 60; ++i) {
        world.Step(kFrame);
        renderer.Render(world, screen.width, screen.height);
    }
    glFinish();
    std::size_t allocs = 0;
    std::int64_t frames = 0, instances = 0;
    int mostDrawCalls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.Step(kFrame);
        glFinish();
        state.ResumeTiming();
        const std::size_t mark = hop::bench::AllocationCount();
        renderer.Render(world, screen.width, screen.height);
        allocs += hop::bench::AllocationCount() - mark;
        ++frames;
        instances += renderer.Stats().instances;
        mostDrawCalls = std::max(mostDrawCalls, renderer.Stats().drawCalls);
    }
    glFinish();
    const double n = static_cast<double>(frames);
    state.counters["render_allocs_per_frame"] = static_cast<double>(allocs) / n;
    state.counters["instances"] = static_cast<double>(instances) / n;
    state.counters["draw_calls_max"] = mostDrawCalls;
}
BENCHMARK(BM_RenderWith300Tiles)->Unit(benchmark::kMicrosecond);

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

/// A death's frame beside the frames of play around it, in the same run: the bot plays, the
/// tile ahead is taken away so that the ball misses, the frame is drawn and captured, and its
/// picture handed to a file store; then a continue, and again. The capture is read back and
/// written in the frame (0); read back, kept on the GPU to be shown and written on a thread
/// of its own (1, the desktop game's); or kept on the GPU alone, in memory (2, the page's).
void BM_DeathFrame(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    engine::World world;
    Target target;
    if (!target.LoadGameScene(world, state)) return;
    char folderTemplate[] = "/tmp/hop-death-bench-XXXXXX";
    if (!::mkdtemp(folderTemplate)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::filesystem::path folder = folderTemplate;
    engine::GlRenderer& renderer = *target.renderer;
    const engine::ScreenSize& screen = world.Screen();
    int captures = 0;
    {
        std::unique_ptr<engine::FileStore> store;
        if (mode == 2) {
            store = std::make_unique<engine::MemoryFileStore>();
        } else {
            store = std::make_unique<engine::DiskFileStore>(mode == 1 ? engine::DiskFileStore::Writes::InBackground
                                                                      : engine::DiskFileStore::Writes::Immediate);
        }
        world.onRender = [&](engine::World& w) { renderer.Render(w, screen.width, screen.height); };
        world.captureScreen = [&](engine::World& w, const std::filesystem::path&) -> std::shared_ptr<const engine::Texture> {
            ++captures;
            std::shared_ptr<const engine::Texture> picture;
            if (mode == 0) {
                if (std::optional<engine::Texture> frame = renderer.Capture(w)) {
                    picture = std::make_shared<const engine::Texture>(std::move(*frame));
                }
            } else {
                picture = renderer.CapturePicture(w, mode == 1);
            }
            if (picture) store->WritePicture((folder / "screenshot.png").string(), picture, {});
            return picture;
        };
        world.Step(kFrame);
        hop::GameManager* gm = hop::GameManager::Instance;
        gm->PlayGame();
        hop::app::AutoplayBot bot(7);
        std::vector<double> play, deaths;
        auto frame = [&] {
            bot.BeforeStep(world);
            const int capturesBefore = captures;
            const auto start = std::chrono::steady_clock::now();
            world.Step(kFrame);
            glFinish();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            (captures != capturesBefore ? deaths : play).push_back(ms);
        };
        for (int i = 0; i < 240; ++i) frame();  // warm the pools, the caches and the driver
        play.clear();
        deaths.clear();
        for (auto _ : state) {
            for (int death = 0; death < 6; ++death) {
                // The tile the ball is heading for goes: a miss at the end of this hop.
                const float ballZ = hop::PlayerController::Instance->GetTransform().Position().z;
                hop::PathController* next = nullptr;
                for (hop::PathController* t : gm->listPathControl.items) {
                    const float z = t->GetTransform().Position().z;
                    if (t->Object().ActiveInHierarchy() && z > ballZ + 0.5f &&
                        (!next || z < next->GetTransform().Position().z)) {
                        next = t;
                    }
                }
                if (next) next->Object().SetActive(false);
                for (int i = 0; i < 60 && gm->GameState() != hop::GameState::Revive; ++i) frame();
                for (int i = 0; i < 10; ++i) frame();
                gm->SetContinueGame();
                for (int i = 0; i < 60; ++i) frame();  // the glide, then play again
            }
        }
        state.counters["death_frame_worst_ms"] = deaths.empty() ? 0 : *std::max_element(deaths.begin(), deaths.end());
        state.counters["death_frame_median_ms"] = Median(deaths);
        state.counters["play_frame_median_ms"] = Median(play);
        state.counters["deaths"] = static_cast<double>(deaths.size());
    }  // the store finishes its last picture here
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_DeathFrame)->ArgName("capture")->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
