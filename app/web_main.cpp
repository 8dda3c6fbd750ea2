// The game in a phone's browser: the page owns the loop and calls one frame at a time.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>
#include <string>

#include "app/json_writer.h"
#include "app/web_my_songs.h"
#include "app/web_page_probe.h"
#include "content/scenes.h"
#include "engine/core/frame_driver.h"
#include "engine/core/small_sort.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/platform/web/web_platform.h"
#include "engine/storage/stored_settings.h"

// clang-format off
// What the page around the game hears of it (web/index.html gives each its meaning).
EM_JS(void, hop_page_started, (), { if (Module["hopStarted"]) Module["hopStarted"](); });
EM_JS(void, hop_page_ended, (), { if (Module["hopEnded"]) Module["hopEnded"](); });
EM_JS(void, hop_page_failed, (const char* why), { if (Module["hopFailed"]) Module["hopFailed"](UTF8ToString(why)); });
EM_JS(void, hop_page_log, (const char* line), { console.log("[hop] " + UTF8ToString(line)); });
// A seed in the address (?seed=N) plays the same tracks every time: the browser tests.
EM_JS(double, hop_page_seed, (), {
    const seed = new URLSearchParams(location.search).get("seed");
    return seed ? Number(seed) : 0;
});
// The page's looking glass for the browser tests (app/web_page_probe.h).
EM_JS(void, hop_page_expose, (), {
    Module["hopState"] = () => JSON.parse(UTF8ToString(Module["_hop_web_state"]()));
    Module["hopFrameTimes"] = () => JSON.parse(UTF8ToString(Module["_hop_web_frame_times"]()));
    Module["hopWhere"] = (path) => {
        const n = lengthBytesUTF8(path) + 1, p = _malloc(n);
        stringToUTF8(path, p, n);
        const where = JSON.parse(UTF8ToString(Module["_hop_web_where"](p)));
        _free(p);
        return where;
    };
});
// clang-format on

namespace {

struct Game;
Game* page = nullptr;

struct Game {
    explicit Game(std::unique_ptr<engine::WebPlatform> p)
        : platform(std::move(p)), world(engine::WorldServicesOf(*platform)), driver(world) {}
    std::unique_ptr<engine::WebPlatform> platform;  // outlives the world
    engine::World world;
    engine::FrameDriver driver;
    hop::app::WebPageProbe probe{world, *platform};
    std::string answer;  // the probe's last answer, alive until the page has read it
    bool started = false;
    // How long each frame kept the page's main thread, for the page's own figures.
    std::array<float, 600> frameMs{};
    int frames = 0;
};

// One frame a screen refresh, on the browser's animation frames rather than emscripten's main
// loop, whose Browser library (full screen, pointer lock, file preloading) the page does without;
// false ends the loop.
EM_BOOL Frame(double /*refreshTime*/, void* arg) {
    auto* game = static_cast<Game*>(arg);
    const double begin = emscripten_get_now();
    hop::app::WebMySongs::Frame(game->world);
    const bool going = engine::RunFrame(game->world, *game->platform, game->driver);
    game->frameMs[static_cast<std::size_t>(game->frames++) % game->frameMs.size()] =
        static_cast<float>(emscripten_get_now() - begin);
    if (!game->started) {
        game->started = true;
        hop_page_started();  // the loading line gives way
    }
    if (!going) {
        // The player quit from the menu: keep the progress and leave the page at rest.
        game->world.Settings().Save();
        hop_page_ended();
        return EM_FALSE;
    }
    return EM_TRUE;
}

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE const char* hop_web_state() {
    page->answer = page->probe.State();
    return page->answer.c_str();
}
/// The main thread's time of the frames since the last call: their count, median, worst and sum.
EMSCRIPTEN_KEEPALIVE const char* hop_web_frame_times() {
    const int n = std::min<int>(page->frames, static_cast<int>(page->frameMs.size()));
    std::vector<float> times(page->frameMs.begin(), page->frameMs.begin() + n);
    // At most 600 a call: the small sort serves, and weighs less in the download than std::sort.
    engine::StableSmallSort(times.begin(), times.end(), std::less<float>());
    float total = 0;
    for (float ms : times) total += ms;
    page->answer = hop::app::JsonWriter()
                       .BeginObject()
                       .Int("frames", page->frames)
                       .Number("medianMs", n ? static_cast<double>(times[static_cast<std::size_t>(n / 2)]) : 0.0)
                       .Number("worstMs", n ? static_cast<double>(times.back()) : 0.0)
                       .Number("totalMs", static_cast<double>(total))
                       .EndObject()
                       .Text();
    page->frames = 0;
    return page->answer.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* hop_web_where(const char* path) {
    page->answer = page->probe.Where(path);
    return page->answer.c_str();
}
}

int main() {
    std::string error;
    std::unique_ptr<engine::WebPlatform> platform = engine::WebPlatform::Open(error);
    if (!platform) {
        hop_page_failed(error.c_str());
        return 1;
    }
    auto* game = new Game(std::move(platform));  // lives as long as the page
    page = game;
    game->world.Log().SetKeeping(false);
    game->world.Log().SetEcho([](std::string_view line) { hop_page_log(std::string(line).c_str()); });
    engine::InstallPlatform(game->world, *game->platform);
    game->platform->Listen(game->world);
    const double seed = hop_page_seed();
    game->world.Rng().Seed(static_cast<std::uint64_t>(seed > 0 ? seed : emscripten_get_now() * 1000.0));
    hop::content::Install(game->world);
    hop::app::WebMySongs::Start(game->world, *game->platform);
    game->world.LoadSceneNow(0);
    hop_page_expose();
    emscripten_request_animation_frame_loop(Frame, game);
    return 0;
}
