#include "app/desktop_app.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>

#include "app/autoplay_bot.h"
#include "app/desktop_replay.h"
#include "app/state_report.h"
#include "content/art/startup_art.h"
#include "content/art_ahead.h"
#include "content/my_songs_content.h"
#include "content/scenes.h"
#include "engine/core/frame_driver.h"
#include "engine/audio/sndfile_reader.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/platform/services.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/storage/stored_settings.h"
#include "run/beat_mode.h"

namespace hop::app {

namespace {

bool LoadFirstScene(engine::World& world, const std::string& scene) {
    char* end = nullptr;
    const long index = std::strtol(scene.c_str(), &end, 10);
    if (!scene.empty() && *end == '\0') return world.LoadSceneNow(static_cast<int>(index));
    return world.LoadSceneNow(scene);
}

}  // namespace

int RunDesktop(const DesktopOptions& options, std::ostream& err) {
    DesktopReplay replay;
    if (!options.replay.empty()) {
        std::string why;
        if (!replay.Load(options.replay, why)) {
            err << "hop: " << why << "\n";
            return 2;
        }
    }
    // The first frame's art is painted while the window opens.
    content::art::StartupArt startupArt = content::art::StartupArt::Begin();
    engine::SdlPlatform::Options window;
    window.dataFolder = options.dataDir;
    window.fixedSteps = !options.replay.empty();
    // Declared before the world: the world draws and captures through it until it goes.
    std::unique_ptr<engine::SdlPlatform> platform = engine::SdlPlatform::Open(window, err);
    if (!platform) return 1;

    engine::World world(engine::WorldServicesOf(*platform));
    world.Log().SetKeeping(false);
    world.Log().SetEcho([](std::string_view line) { std::cerr << "[hop] " << line << '\n'; });
    platform->ReportDataFolder(world);
    engine::InstallPlatform(world, *platform);

    const std::uint64_t seed = options.seed != 0
                                   ? options.seed
                                   : static_cast<std::uint64_t>(
                                         std::chrono::steady_clock::now().time_since_epoch().count());
    world.Rng().Seed(seed);
    content::Install(world);
    if (options.beat) world.Settings().SetInt(kBeatModeKey, 1);
    startupArt.Install(world.Assets());
    // Songs of the player's own: decoded and analysed on a worker, from the command line or
    // dropped on the window at any time.
    MySongs& mySongs = content::InstallMySongs(world, engine::OpenSoundFile, true);
    for (const std::filesystem::path& song : options.songs) mySongs.Import(song);
    platform->onFileDropped = [](const std::filesystem::path& file) {
        if (MySongs::Instance) MySongs::Instance->Import(file);
    };
    if (!LoadFirstScene(world, options.scene)) {
        err << "hop: there is no scene " << options.scene << "\n";
        return 2;
    }

    std::unique_ptr<AutoplayBot> bot;
    if (options.autoplay) bot = std::make_unique<AutoplayBot>(seed, options.botLevel);
    engine::FrameDriver driver(world);
    content::ArtAhead ahead;
    if (bot) driver.beforeStep = [&bot](engine::World& w) { bot->BeforeStep(w); };

    for (long frame = 1;; ++frame) {
        // A recorded session's events for this frame go into SDL's queue first.
        const DesktopReplay::Requests& asked = replay.Play(frame, platform->Window());
        const bool last = options.frames > 0 && frame >= options.frames;
        if (last && !options.shot.empty()) world.RequestScreenCapture(std::filesystem::absolute(options.shot));
        for (const auto& shot : asked.shots) world.RequestScreenCapture(std::filesystem::absolute(shot));
        const bool going = engine::RunFrame(world, *platform, driver);
        if (asked.state) std::cout << StateReport(world, bot ? ToString(bot->Level()) : nullptr) << std::endl;
        if (!going || last) break;
        ahead.Paint(world);
    }
    // The last frame's picture (a --shot, a death) may still be on its way to its file: it
    // lands, or says why not, before the game goes.
    if (engine::PlatformServices* services = engine::FindPlatformServices(world)) {
        services->Files().Finish();
        services->Files().ReportFinished();
    }
    world.Settings().Save();
    return 0;
}

}  // namespace hop::app
