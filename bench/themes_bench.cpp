// What a song's look costs: painting a background on its first draw, and the tiles' colour
// blends in steady play (which must not touch the heap).
#include <benchmark/benchmark.h>

#include "allocation_counter.h"
#include "content/background_art.h"
#include "content/scenes.h"
#include "engine/core/world.h"
#include "themes/bg_changer.h"
#include "themes/tiles_color_changer.h"

namespace {

void BM_PaintBackground(benchmark::State& state) {
    const int song = static_cast<int>(state.range(0));
    for (auto _ : state) {
        engine::Texture t = hop::content::PaintBackground(song, 0);
        benchmark::DoNotOptimize(t.pixels.data());
    }
}
// One song of each genre: pop, EDM, rock, dance.
BENCHMARK(BM_PaintBackground)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_ThemeStepOverTheTrack(benchmark::State& state) {
    engine::World world;
    hop::content::Install(world);
    world.LoadSceneNow(hop::content::kGameScene);
    for (int i = 0; i < 120; ++i) world.Step(1.0f / 60);
    auto* changer = world.FindPath("BgChanger")->GetComponent<hop::BgChanger>();
    const std::size_t before = hop::bench::AllocationCount();
    std::size_t frames = 0;
    for (auto _ : state) {
        // A step's blend every 150 frames, so most frames blend and some stand idle.
        if (frames % 150 == 0) {
            const engine::Color c = changer->TileColor(static_cast<int>(frames / 150 % 3));
            for (hop::TilesColorChanger* tile : changer->tilesList) tile->ChangeTileColor(c);
        }
        world.Step(1.0f / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(hop::bench::AllocationCount() - before) / static_cast<double>(frames);
    state.counters["tiles"] = static_cast<double>(changer->tilesList.size());
}
BENCHMARK(BM_ThemeStepOverTheTrack);

}  // namespace
