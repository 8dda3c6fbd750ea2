// What the generated art costs: the first frame of the game scene (which makes the meshes
// and the UI atlas it shows), each piece of art made from nothing, the longest slice of each
// piece painted ahead, and the worst drawn frame of the start-up wait, of entering the menu
// and of entering and playing a run, with the art painted ahead and without.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"
#include "bench/gl_target.h"
#include "content/art/art_assets.h"
#include "content/art/painting_ahead.h"
#include "content/art/song_discs.h"
#include "content/art/sprite_atlas.h"
#include "content/art/ui_sprites.h"
#include "content/art_ahead.h"
#include "content/background_art.h"
#include "content/characters.h"
#include "content/scenes.h"
#include "engine/core/world.h"
#include "engine/render/image_codec.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/offscreen_gl_context.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_system.h"
#include "run/game_manager.h"
#include "screens/main_menu.h"
#include "screens/loading.h"

namespace {

namespace art = hop::content::art;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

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

/// What the start-up scene makes before its first frame is drawn: the content installed, the
/// scene built (its disc painted) and its first step, without the fonts the renderer bakes.
void BM_StartupSceneBeforeFirstDraw(benchmark::State& state) {
    double install = 0, build = 0, step = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        engine::World world;
        hop::content::Install(world);
        install += MsSince(start);
        start = Clock::now();
        world.LoadSceneNow(hop::content::kStartupScene);
        build += MsSince(start);
        start = Clock::now();
        world.Step(1.0f / 60);
        step += MsSince(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["install_ms"] = install / n;
    state.counters["build_ms"] = build / n;
    state.counters["first_step_ms"] = step / n;
}
BENCHMARK(BM_StartupSceneBeforeFirstDraw)->Unit(benchmark::kMillisecond);

// --- each piece, made in one go --------------------------------------------------------------

void BM_Make(benchmark::State& state, std::vector<std::string> paths) {
    for (auto _ : state) {
        engine::World world;
        hop::content::Install(world);
        for (const std::string& p : paths) {
            engine::Asset* asset = world.Assets().LoadAsset(p);
            // A painted sprite's pixels, as its first draw makes them.
            if (const auto* sprite = engine::As<engine::Sprite>(asset)) sprite->Render();
            benchmark::DoNotOptimize(asset);
        }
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
BENCHMARK_CAPTURE(BM_Make, SplashDisc, {std::string(art::kSplashDiscAtlas)})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Make, Fonts, {std::string(art::kRegularFont), std::string(art::kBoldFont)})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Make, TileTop, {"Tiles/Top"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Make, Backgrounds17, {"BG/17/bg1", "BG/17/bg2", "BG/17/bg3"})->Unit(benchmark::kMillisecond);

// --- the other way: pictures made at build time and embedded --------------------------------

/// What embedding a piece as a PNG would cost instead of painting it: its bytes and gzip'd
/// bytes (what a download weighs) and the time to decode it at start.
void BM_DecodeEmbedded(benchmark::State& state, std::function<engine::Texture()> paint) {
    const engine::Texture picture = paint();
    std::vector<std::uint8_t> png;
    if (!engine::EncodePng(picture, png)) {
        state.SkipWithError("could not encode");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(engine::DecodeImage(png));
    state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK_CAPTURE(BM_DecodeEmbedded, DiscAtlas, [] { return *art::MakeDiscAtlas()->texture; })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeEmbedded, UiAtlas, [] { return *art::MakeUiAtlas()->texture; })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeEmbedded, SplashDisc, [] { return *art::MakeSplashDiscAtlas()->texture; })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeEmbedded, Background17, [] { return hop::content::PaintBackground(17, 0); })
    ->Unit(benchmark::kMillisecond);

// --- the longest slice of each piece painted ahead -------------------------------------------

/// Paints `path` ahead slice by slice and reports the longest slice (each timed over the
/// iterations and its shortest taken, so that a stall of the machine does not count), how
/// many there were and what the first use still costs.
void BM_LongestSlice(benchmark::State& state, std::string path) {
    std::vector<double> shortest;
    double firstUse = 1e9;
    for (auto _ : state) {
        engine::World world;
        hop::content::Install(world);
        auto* painting = world.Assets().Load<art::PaintingAhead>(art::AheadPath(path));
        if (!painting) {
            state.SkipWithError(("nothing painted ahead for " + path).c_str());
            return;
        }
        for (std::size_t slice = 0;; ++slice) {
            const Clock::time_point start = Clock::now();
            if (!painting->PaintSlice()) break;
            const double ms = MsSince(start);
            if (slice >= shortest.size()) shortest.push_back(ms);
            shortest[slice] = std::min(shortest[slice], ms);
        }
        // What the first use still does: hand out the atlas, or the picture to its sprite.
        const Clock::time_point start = Clock::now();
        engine::Asset* asset = world.Assets().LoadAsset(path);
        if (const auto* sprite = engine::As<engine::Sprite>(asset)) sprite->Render();
        firstUse = std::min(firstUse, MsSince(start));
    }
    const auto longest = std::max_element(shortest.begin(), shortest.end());
    state.counters["longest_slice_ms"] = longest == shortest.end() ? 0 : *longest;
    state.counters["longest_slice_index"] = static_cast<double>(longest - shortest.begin());
    state.counters["slices"] = static_cast<double>(shortest.size());
    state.counters["first_use_ms"] = firstUse;
}
BENCHMARK_CAPTURE(BM_LongestSlice, UiAtlas, std::string(art::kUiAtlas))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongestSlice, DiscAtlas, std::string(art::kDiscAtlas))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongestSlice, Background0, std::string("BG/0/bg1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongestSlice, Background3, std::string("BG/3/bg1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongestSlice, Background17, std::string("BG/17/bg1"))->Unit(benchmark::kMillisecond);

/// The longest slice over every background of the library: each slice timed three times and
/// its shortest taken, so that a slice the machine happened to stall in does not count.
void BM_LongestBackgroundSlice(benchmark::State& state) {
    double longest = 0;
    int longestSong = 0, longestLayer = 0, longestSlice = 0;
    for (auto _ : state) {
        for (int song = 0; song < hop::content::kSongCount; ++song) {
            for (int layer = 0; layer < 3; ++layer) {
                std::vector<double> shortest;
                for (int round = 0; round < 3; ++round) {
                    hop::content::BackgroundPainting painting(song, layer);
                    for (std::size_t slice = 0;; ++slice) {
                        const Clock::time_point start = Clock::now();
                        if (!painting.PaintSlice()) break;
                        const double ms = MsSince(start);
                        if (slice >= shortest.size()) shortest.push_back(ms);
                        shortest[slice] = std::min(shortest[slice], ms);
                    }
                }
                for (std::size_t slice = 0; slice < shortest.size(); ++slice) {
                    if (shortest[slice] <= longest) continue;
                    longest = shortest[slice];
                    longestSong = song, longestLayer = layer, longestSlice = static_cast<int>(slice);
                }
            }
        }
    }
    state.counters["longest_slice_ms"] = longest;
    state.counters["at_song"] = longestSong;
    state.counters["at_layer"] = longestLayer;
    state.counters["at_slice"] = longestSlice;
}
BENCHMARK(BM_LongestBackgroundSlice)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- drawn frames: the start-up wait, the menu, a run ----------------------------------------

/// Where one frame's time went, in milliseconds.
struct FrameCost {
    double wallMs = 0, cpuMs = 0, stepMs = 0, renderMs = 0, paintMs = 0;
};

/// A world with the game's content drawn offscreen, as the desktop game's loop draws it.
struct DrawnWorld {
    engine::World world;
    hop::bench::GlTarget target;
    hop::content::ArtAhead ahead;
    bool paintAhead = true;

    bool Make(benchmark::State& state) {
        if (!target.Make(world, state)) return false;
        hop::content::Install(world);
        return true;
    }

    /// One frame as the game's loop runs it: a step, the picture drawn and finished, and
    /// then the painting ahead.
    FrameCost Frame(const std::function<void()>& beforeStep = {}) {
        FrameCost cost;
        const Clock::time_point start = Clock::now();
        const double cpu = hop::bench::ThreadCpuMs();
        if (beforeStep) beforeStep();
        world.Step(1.0f / 60);
        cost.stepMs = MsSince(start);
        const Clock::time_point drawn = Clock::now();
        target.renderer->Render(world, world.Screen().width, world.Screen().height);
        glFinish();
        cost.renderMs = MsSince(drawn);
        const Clock::time_point painted = Clock::now();
        if (paintAhead) ahead.Paint(world);
        cost.paintMs = MsSince(painted);
        cost.wallMs = MsSince(start);
        cost.cpuMs = hop::bench::ThreadCpuMs() - cpu;
        return cost;
    }
};

/// The worst frame of a stretch, by this thread's CPU time (the rasteriser's threads and a
/// busy machine's stalls left out), and the worst by the clock.
struct Worst {
    FrameCost byCpu, byWall;
    void Add(const FrameCost& c) {
        if (c.cpuMs > byCpu.cpuMs) byCpu = c;
        if (c.wallMs > byWall.wallMs) byWall = c;
    }
    void Report(benchmark::State& state, const std::string& name) const {
        state.counters[name + "_cpu_ms"] = byCpu.cpuMs;
        state.counters[name + "_cpu_step_ms"] = byCpu.stepMs;
        state.counters[name + "_cpu_render_ms"] = byCpu.renderMs;
        state.counters[name + "_cpu_paint_ms"] = byCpu.paintMs;
        state.counters[name + "_wall_ms"] = byWall.wallMs;
    }
};

/// Arg 1: the art painted ahead in the frames' spare time; arg 0: each piece when first drawn.
/// The worst frame of: the start-up scene's first, its wait, entering the menu (its first 60
/// frames), entering the game scene (its first 60) and the first 20 s of a run by the bot.
void BM_WorstFrames(benchmark::State& state) {
    for (auto _ : state) {
        hop::GameManager::isRestart = false;
        DrawnWorld d;
        if (!d.Make(state)) return;
        d.paintAhead = state.range(0) != 0;
        engine::World& world = d.world;
        world.Settings().SetInt(hop::mainMenu::kLastSelectedSongKey, hop::mainMenu::kFirstSong);
        world.LoadSceneNow(hop::content::kStartupScene);
        Worst first, wait, menu, game, run;
        first.Add(d.Frame());
        const int waitFrames = static_cast<int>(hop::Loading::kWaitSeconds * 60) - 2;
        for (int i = 0; i < waitFrames; ++i) wait.Add(d.Frame());
        for (int i = 0; i < 60 + 2; ++i) menu.Add(d.Frame());
        if (!world.FindPath("Canvas/MainMenuPanel")) {
            state.SkipWithError("the menu did not come after the start-up wait");
            return;
        }
        world.LoadScene(hop::content::kGameScene);
        for (int i = 0; i < 60; ++i) game.Add(d.Frame());
        engine::TapPoint tap = engine::FindTapPoint(*world.FindPath("Canvas/PlayBtn"));
        world.GetInput().QueuePointerDown(tap.point.x, tap.point.y);
        world.GetInput().QueuePointerUp();
        hop::app::AutoplayBot bot(7);
        for (int i = 0; i < 20 * 60; ++i) run.Add(d.Frame([&] { bot.BeforeStep(world); }));
        first.Report(state, "startup_first");
        wait.Report(state, "startup_wait");
        menu.Report(state, "menu_entry");
        game.Report(state, "game_entry");
        run.Report(state, "run");
    }
}
BENCHMARK(BM_WorstFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
