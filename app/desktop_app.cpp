#include "app/desktop_app.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>

#include "app/autoplay_bot.h"
#include "app/desktop_replay.h"
#include "app/state_report.h"
#include "content/scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/openal_backend.h"
#include "engine/core/frame_driver.h"
#include "engine/core/world.h"
#include "engine/platform/screen_frame.h"
#include "engine/platform/sdl/desktop_services.h"
#include "engine/platform/sdl/frame_pacer.h"
#include "engine/platform/sdl/sdl_input.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/toast.h"

namespace hop::app {

namespace {

// A second press of the close button within this many seconds quits, whatever the game
// made of the first (it reaches the game as the back key).
constexpr double kCloseAgainWindow = 3.0;
// A recorded session runs at the game's own frame rate, whatever the machine manages.
constexpr float kReplayFrameTime = static_cast<float>(engine::FrameDriver::kStep);

std::filesystem::path UserDataFolder() {
    char* path = SDL_GetPrefPath("hopstudio", "hop");  // creates it; XDG_DATA_HOME on Linux
    if (!path) return std::filesystem::current_path() / "hop-data";
    std::filesystem::path folder(path);
    SDL_free(path);
    return folder;
}

double Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

bool LoadFirstScene(engine::World& world, const std::string& scene) {
    char* end = nullptr;
    const long index = std::strtol(scene.c_str(), &end, 10);
    if (!scene.empty() && *end == '\0') return world.LoadSceneNow(static_cast<int>(index));
    return world.LoadSceneNow(scene);
}

}  // namespace

int RunDesktop(const DesktopOptions& options, std::ostream& err) {
    // Asked before SDL starts: with neither variable set its video drivers only print noise
    // and then fall back to drawing into memory.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        err << "hop: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); `hop sim` runs the game without one.\n";
        return 1;
    }
    std::string error;
    std::unique_ptr<engine::SdlWindow> window = engine::SdlWindow::Open({}, error);
    if (!window) {
        err << "hop: no window (" << error << "); `hop sim` runs the game without one.\n";
        return 1;
    }
    if (window->Invisible()) {
        err << "hop: no display found (SDL fell back to its " << window->Driver()
            << " driver); `hop sim` runs the game without one.\n";
        return 1;
    }

    // Declared before the world: the world's screen capture calls into it until the world goes.
    engine::GlRenderer renderer;
    if (!renderer.Init()) {
        err << "hop: the renderer could not start: " << renderer.Error() << "\n";
        return 1;
    }
    DesktopReplay replay;
    if (!options.replay.empty()) {
        std::string why;
        if (!replay.Load(options.replay, why)) {
            err << "hop: " << why << "\n";
            return 2;
        }
    }

    std::filesystem::path dataDir = options.dataDir.empty() ? UserDataFolder() : options.dataDir;
    std::error_code made;
    std::filesystem::create_directories(dataDir, made);
    engine::WorldServices services;
    const std::filesystem::path settingsFile = dataDir / "settings.txt";
    services.settingsBackend = [settingsFile](engine::LogSink log) {
        return std::make_unique<engine::FileSettingsBackend>(settingsFile, std::move(log));
    };
    services.dataFolder = dataDir;
    engine::World world(std::move(services));
    world.Log().SetKeeping(false);
    world.Log().SetEcho([](std::string_view line) { std::cerr << "[hop] " << line << '\n'; });
    if (made) {
        world.Log().Write("The data folder " + dataDir.string() + " cannot be made (" + made.message() +
                          "); progress of this session will not be kept");
    } else {
        world.Log().Write("Progress is kept in " + settingsFile.string());
    }
    engine::AttachPlatformServices(world, std::make_unique<engine::DesktopPlatformServices>(world, window->Handle()));
    renderer.InstallScreenCapture(world);
    // The game's portrait frame inside the drawable; the rest of the window shows bars.
    int drawableWidth = 0, drawableHeight = 0;
    engine::PixelRect frameRect;
    // Drawn inside the frame, after its late updates and before a scene load at its end: a
    // freshly loaded scene is first drawn once its objects have started.
    world.onRender = [&](engine::World& w) { renderer.Render(w, drawableWidth, drawableHeight, frameRect); };
    engine::OpenAlBackend::Options sound;
    sound.log = world.Log().Sink();
    world.Audio().SetBackend(engine::OpenAlBackend::Open(sound));  // none: silence, and a log line

    const std::uint64_t seed = options.seed != 0
                                   ? options.seed
                                   : static_cast<std::uint64_t>(
                                         std::chrono::steady_clock::now().time_since_epoch().count());
    world.Rng().Seed(seed);
    content::Install(world);
    if (!LoadFirstScene(world, options.scene)) {
        err << "hop: there is no scene " << options.scene << "\n";
        return 2;
    }

    engine::SdlInput input;
    auto fitToWindow = [&] {
        int ww = 0, wh = 0;
        window->WindowSize(ww, wh);
        window->DrawableSize(drawableWidth, drawableHeight);
        frameRect = engine::FitPortraitFrame(drawableWidth, drawableHeight);
        input.SetSizes(ww, wh, drawableWidth, drawableHeight, frameRect);
        world.Screen().width = std::max(1, frameRect.width);
        world.Screen().height = std::max(1, frameRect.height);
        if (engine::PlatformServices* platform = engine::FindPlatformServices(world)) {
            const engine::DisplayMetrics metrics = platform->Display().Metrics();
            if (metrics.ydpi > 0 && wh > 0) {
                world.Screen().dpi = metrics.ydpi * static_cast<float>(drawableHeight) / static_cast<float>(wh);
            }
        }
    };
    fitToWindow();

    std::unique_ptr<AutoplayBot> bot;
    if (options.autoplay) bot = std::make_unique<AutoplayBot>(seed, options.botLevel);

    engine::FrameDriver driver(world);
    if (bot) driver.beforeStep = [&bot](engine::World& w) { bot->BeforeStep(w); };
    engine::FramePacer pacer;
    int vSyncAsked = -1;       // what the game last asked for
    bool vSyncActive = false;  // whether the display really paces the swaps
    bool vSyncRefused = false;
    double lastClose = -1e9;
    long frame = 0;
    bool running = true;
    while (running) {
        // A recorded session's events for the coming frame go into SDL's queue first.
        const DesktopReplay::Requests& asked = replay.Play(frame + 1, *window);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (input.Handle(event, world.GetInput())) {
                case engine::WindowRequest::Quit:
                    running = false;
                    break;
                case engine::WindowRequest::Close:
                    if (Now() - lastClose < kCloseAgainWindow) {
                        running = false;
                    } else {
                        engine::Toast::Of(world).Show("Press again to quit", static_cast<float>(kCloseAgainWindow));
                        world.Log().Write("The close button is the back key; press it again to quit.");
                    }
                    lastClose = Now();
                    break;
                case engine::WindowRequest::FocusLost:
                    world.Settings().Save();
                    break;
                case engine::WindowRequest::Resized:
                    fitToWindow();
                    break;
                case engine::WindowRequest::None:
                    break;
            }
        }
        if (!running) break;

        const int wantVSync = world.App().vSyncCount > 0 ? 1 : 0;
        if (wantVSync != vSyncAsked) {
            const bool accepted = window->SetVSync(wantVSync != 0);
            vSyncActive = accepted && wantVSync != 0;
            if (!accepted && !vSyncRefused) {
                world.Log().Write("The display driver would not change vSync; the game paces its frames itself.");
                vSyncRefused = true;
            }
            vSyncAsked = wantVSync;
        }
        ++frame;
        const bool last = options.frames > 0 && frame >= options.frames;
        if (last && !options.shot.empty()) world.RequestScreenCapture(std::filesystem::absolute(options.shot));
        for (const auto& shot : asked.shots) world.RequestScreenCapture(std::filesystem::absolute(shot));
        if (options.replay.empty()) {
            driver.Frame(Now());
        } else {
            // A recorded session steps once a display frame, whatever the clock says.
            if (bot) bot->BeforeStep(world);
            world.Step(kReplayFrameTime);
        }
        if (asked.state) std::cout << StateReport(world, bot.get()) << std::endl;
        if (last || world.App().quitRequested) running = false;
        window->Swap();
        const double wait = pacer.WaitAfterFrame(Now(), world.App().targetFrameRate, vSyncActive);
        if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    world.Settings().Save();
    return 0;
}

}  // namespace hop::app
