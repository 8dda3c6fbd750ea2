// The game in a phone's browser: the page owns the loop and calls one frame at a time.
#include <emscripten.h>

#include <memory>
#include <string>

#include "content/scenes.h"
#include "engine/core/frame_driver.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/platform/web/web_platform.h"
#include "engine/storage/stored_settings.h"

// clang-format off
// What the page around the game hears of it (web/index.html gives each its meaning).
EM_JS(void, hop_page_started, (), { if (Module.hopStarted) Module.hopStarted(); });
EM_JS(void, hop_page_ended, (), { if (Module.hopEnded) Module.hopEnded(); });
EM_JS(void, hop_page_failed, (const char* why), { if (Module.hopFailed) Module.hopFailed(UTF8ToString(why)); });
EM_JS(void, hop_page_log, (const char* line), { console.log("[hop] " + UTF8ToString(line)); });
// clang-format on

namespace {

struct Game {
    explicit Game(std::unique_ptr<engine::WebPlatform> p)
        : platform(std::move(p)), world(engine::WorldServicesOf(*platform)), driver(world) {}
    std::unique_ptr<engine::WebPlatform> platform;  // outlives the world
    engine::World world;
    engine::FrameDriver driver;
    bool started = false;
};

void Frame(void* arg) {
    auto* game = static_cast<Game*>(arg);
    const bool going = engine::RunFrame(game->world, *game->platform, game->driver);
    if (!game->started) {
        game->started = true;
        hop_page_started();  // the loading line gives way
    }
    if (!going) {
        // The player quit from the menu: keep the progress and leave the page at rest.
        game->world.Settings().Save();
        emscripten_cancel_main_loop();
        hop_page_ended();
    }
}

}  // namespace

int main() {
    std::string error;
    std::unique_ptr<engine::WebPlatform> platform = engine::WebPlatform::Open(error);
    if (!platform) {
        hop_page_failed(error.c_str());
        return 1;
    }
    auto* game = new Game(std::move(platform));  // lives as long as the page
    game->world.Log().SetKeeping(false);
    game->world.Log().SetEcho([](std::string_view line) { hop_page_log(std::string(line).c_str()); });
    engine::InstallPlatform(game->world, *game->platform);
    game->platform->Listen(game->world);
    game->world.Rng().Seed(static_cast<std::uint64_t>(emscripten_get_now() * 1000.0));
    hop::content::Install(game->world);
    game->world.LoadSceneNow(0);
    emscripten_set_main_loop_arg(Frame, game, 0, false);
    return 0;
}
