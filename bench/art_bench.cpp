// What the generated art costs: the first frame of the game scene (which makes the meshes
// and the UI atlas it shows), and each kind of art made from nothing.
#include <benchmark/benchmark.h>

#include "content/art/art_assets.h"
#include "content/art/sprite_atlas.h"
#include "content/characters.h"
#include "content/scenes.h"
#include "engine/core/world.h"
#include "run/game_manager.h"

namespace {

namespace art = hop::content::art;

void BM_FirstGameFrame(benchmark::State& state) {
    for (auto _ : state) {
        hop::GameManager::isRestart = false;
        engine::World world;
        hop::content::Install(world);
        world.LoadSceneNow(hop::content::kGameScene);
        world.Step(1.0f / 60);
        benchmark::DoNotOptimize(world.ObjectCount());
    }
}
BENCHMARK(BM_FirstGameFrame)->Unit(benchmark::kMillisecond);

void BM_Make(benchmark::State& state, std::vector<std::string> paths) {
    for (auto _ : state) {
        engine::Resources res;
        art::RegisterArt(res, {});
        for (const std::string& p : paths) benchmark::DoNotOptimize(res.LoadAsset(p));
    }
}

std::vector<std::string> Meshes() {
    std::vector<std::string> paths;
    for (std::string_view name : art::GameMeshNames()) paths.push_back(art::MeshPath(name));
    for (const auto& d : hop::content::CharacterRoster()) paths.push_back(art::CharacterMeshPath(d.name));
    return paths;
}

BENCHMARK_CAPTURE(BM_Make, Meshes, Meshes())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Make, UiAtlas, {std::string(art::kUiAtlas)})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Make, DiscAtlas, {std::string(art::kDiscAtlas)})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Make, Fonts, {std::string(art::kRegularFont), std::string(art::kBoldFont)})
    ->Unit(benchmark::kMillisecond);

}  // namespace
