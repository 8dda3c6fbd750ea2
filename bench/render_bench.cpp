// A drawn frame of play: the game scene with the bot playing, rendered offscreen.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/autoplay_bot.h"
#include "bench/allocation_counter.h"
#include "content/scenes.h"
#include "engine/core/world.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/offscreen_gl_context.h"
#include "engine/ui/ui_system.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_RenderedFrameOfPlay(benchmark::State& state) {
    std::string error;
    auto context = engine::OffscreenGlContext::Create(error);
    if (!context) {
        state.SkipWithError(("no GL ES 3 context: " + error).c_str());
        return;
    }
    {
        engine::World world;
        hop::content::Install(world);
        world.LoadSceneNow(hop::content::kGameScene);
        engine::GlRenderer renderer;
        if (!renderer.Init()) {
            state.SkipWithError(renderer.Error().c_str());
            return;
        }
        const engine::ScreenSize& screen = world.Screen();
        if (!context->BindTarget(screen.width, screen.height, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        world.Step(kFrame);
        // Start the run as a player would: a tap on the play button.
        engine::TapPoint tap = engine::FindTapPoint(*world.FindPath("Canvas/PlayBtn"));
        world.GetInput().QueuePointerDown(tap.point.x, tap.point.y);
        world.GetInput().QueuePointerUp();
        hop::app::AutoplayBot bot(7);
        std::size_t renderAllocs = 0;
        auto frame = [&] {
            bot.BeforeStep(world);
            world.Step(kFrame);
            const std::size_t mark = hop::bench::AllocationCount();
            renderer.Render(world, screen.width, screen.height);
            renderAllocs += hop::bench::AllocationCount() - mark;
            glFinish();  // the frame as the player waits for it, rasterised
        };
        // Warm the pools, the caches and the driver before counting.
        for (int i = 0; i < 240; ++i) frame();
        std::size_t before = hop::bench::AllocationCount();
        renderAllocs = 0;
        std::int64_t frames = 0, drawCalls = 0, triangles = 0, instances = 0;
        for (auto _ : state) {
            frame();
            ++frames;
            drawCalls += renderer.Stats().drawCalls;
            triangles += renderer.Stats().triangles;
            instances += renderer.Stats().instances;
        }
        const double n = static_cast<double>(frames);
        state.counters["allocs_per_frame"] = static_cast<double>(hop::bench::AllocationCount() - before) / n;
        state.counters["render_allocs_per_frame"] = static_cast<double>(renderAllocs) / n;
        state.counters["draw_calls"] = static_cast<double>(drawCalls) / n;
        state.counters["triangles"] = static_cast<double>(triangles) / n;
        state.counters["instances"] = static_cast<double>(instances) / n;
    }
}
BENCHMARK(BM_RenderedFrameOfPlay)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
