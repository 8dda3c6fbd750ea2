#include "engine/platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "engine/audio/openal_backend.h"
#include "engine/storage/read_only_settings_backend.h"
#include "engine/core/frame_driver.h"
#include "engine/core/world.h"
#include "engine/platform/sdl/desktop_services.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/toast.h"

namespace engine {

namespace {

// A second press of the close button within this many seconds quits, whatever the game
// made of the first (it reaches the game as the back key).
constexpr double kCloseAgainWindow = 3.0;


double WallSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

std::filesystem::path DesktopDataFolder(const char* xdgDataHome, const char* home, const std::filesystem::path& current) {
    const auto given = [](const char* v) { return v && *v; };
    if (given(xdgDataHome)) return std::filesystem::path(xdgDataHome) / "hopstudio" / "hop";
    if (given(home)) return std::filesystem::path(home) / ".local" / "share" / "hopstudio" / "hop";
    return current / "hop-data";
}

std::unique_ptr<SdlPlatform> SdlPlatform::Open(const Options& options, std::ostream& err) {
    // Asked before SDL starts: with neither variable set its video drivers only print noise
    // and then fall back to drawing into memory.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        err << "hop: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); `hop sim` runs the game without one.\n";
        return nullptr;
    }
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    std::string error;
    p->window_ = SdlWindow::Open({}, error);
    if (!p->window_) {
        err << "hop: no window (" << error << "); `hop sim` runs the game without one.\n";
        return nullptr;
    }
    if (p->window_->Invisible()) {
        err << "hop: no display found (SDL fell back to its " << p->window_->Driver()
            << " driver); `hop sim` runs the game without one.\n";
        return nullptr;
    }
    if (!p->renderer_.Init()) {
        err << "hop: the renderer could not start: " << p->renderer_.Error() << "\n";
        return nullptr;
    }
    p->fixedSteps_ = options.fixedSteps;
    p->dataFolder_ = options.dataFolder.empty()
                         ? DesktopDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), std::filesystem::current_path())
                         : options.dataFolder;
    std::error_code made;
    std::filesystem::create_directories(p->dataFolder_, made);
    if (made) p->dataFolderError_ = made.message();
    // One copy of the game at a time keeps the progress of a data folder: a second one plays
    // from what is saved but writes nothing, and says so.
    std::string lockError;
    p->lockFd_ = LockDataFolder(p->dataFolder_, lockError);
    if (p->lockFd_ == -2) err << "hop: " << lockError << "; another copy of the game would not be noticed\n";
    return p;
}

SdlPlatform::~SdlPlatform() {
    if (lockFd_ >= 0) ::close(lockFd_);  // and with it the data folder's lock
}

std::unique_ptr<SettingsBackend> SdlPlatform::MakeSettingsBackend(LogSink log) {
    if (lockFd_ == -1) {
        return std::make_unique<ReadOnlySettingsBackend>(
            dataFolder_ / "settings.txt",
            "hop is already running with this progress: what you do in this window is not saved.");
    }
    return std::make_unique<FileSettingsBackend>(dataFolder_ / "settings.txt", std::move(log));
}

std::unique_ptr<PlatformServices> SdlPlatform::MakeServices(World& world) {
    return std::make_unique<DesktopPlatformServices>(world, window_->Handle());
}

std::unique_ptr<AudioBackend> SdlPlatform::MakeAudioBackend(LogSink log) {
    OpenAlBackend::Options sound;
    sound.log = std::move(log);
    return OpenAlBackend::Open(sound);  // none: silence, and a log line
}

void SdlPlatform::ReportDataFolder(World& world) const {
    if (!dataFolderError_.empty()) {
        world.Log().Write(platform_log::kDataFolderFailed, "The data folder " + dataFolder_.string() + " cannot be made (" + dataFolderError_ +
                          "); progress of this session will not be kept");
    } else if (lockFd_ == -1) {
        world.Log().Write(platform_log::kDataFolder, "Progress is read from " + (dataFolder_ / "settings.txt").string() +
                                                         ", which another copy of the game keeps");
    } else {
        world.Log().Write(platform_log::kDataFolder, "Progress is kept in " + (dataFolder_ / "settings.txt").string());
    }
}

double SdlPlatform::Now() {
    // A recorded session's clock moves exactly one step a frame, so frame N is the same
    // moment of the game on every machine.
    if (fixedSteps_) return static_cast<double>(steps_) * FrameDriver::kStep;
    return WallSeconds();
}

void SdlPlatform::FitToWindow(World& world) {
    int ww = 0, wh = 0;
    window_->WindowSize(ww, wh);
    window_->DrawableSize(drawableWidth_, drawableHeight_);
    frame_ = FitPortraitFrame(drawableWidth_, drawableHeight_);
    input_.SetSizes(ww, wh, drawableWidth_, drawableHeight_, frame_);
    world.Screen().width = std::max(1, frame_.width);
    world.Screen().height = std::max(1, frame_.height);
    if (PlatformServices* platform = FindPlatformServices(world)) {
        const DisplayMetrics metrics = platform->Display().Metrics();
        if (metrics.ydpi > 0 && wh > 0) {
            world.Screen().dpi = metrics.ydpi * static_cast<float>(drawableHeight_) / static_cast<float>(wh);
        }
    }
    fitted_ = true;
}

bool SdlPlatform::PumpEvents(World& world) {
    world_ = &world;
    if (!fitted_) FitToWindow(world);
    ++steps_;
    bool running = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_DROPFILE) {
            // A file let go over the window: handed on as a path, never opened here.
            if (event.drop.file) {
                if (onFileDropped) onFileDropped(std::filesystem::path(event.drop.file));
                SDL_free(event.drop.file);
            }
            continue;
        }
        switch (input_.Handle(event, world.GetInput())) {
            case WindowRequest::Quit:
                running = false;
                break;
            case WindowRequest::Close: {
                // On the clock the toast counts down on: a press while it still shows quits.
                const double now = world.Time().unscaledTime;
                if (now - lastClose_ < kCloseAgainWindow) {
                    running = false;
                } else {
                    Toast::Of(world).Show("Press again to quit", static_cast<float>(kCloseAgainWindow));
                    world.Log().Write(platform_log::kCloseAgain, "The close button is the back key; press it again to quit.");
                }
                lastClose_ = now;
                break;
            }
            case WindowRequest::FocusLost:
                world.Settings().Save();
                break;
            case WindowRequest::Resized:
                FitToWindow(world);
                break;
            case WindowRequest::None:
                break;
        }
    }
    // The game may have asked for vSync or not since the last frame.
    const int wantVSync = world.App().vSyncCount > 0 ? 1 : 0;
    if (wantVSync != vSyncAsked_) {
        const bool accepted = window_->SetVSync(wantVSync != 0);
        vSyncActive_ = accepted && wantVSync != 0;
        if (!accepted && !vSyncRefused_) {
            world.Log().Write(platform_log::kNoVSync, "The display driver would not change vSync; the game paces its frames itself.");
            vSyncRefused_ = true;
        }
        vSyncAsked_ = wantVSync;
    }
    return running;
}

// Drawn inside the frame, after its late updates and before a scene load at its end: a
// freshly loaded scene is first drawn once its objects have started.
void SdlPlatform::Draw(World& world) { renderer_.Render(world, drawableWidth_, drawableHeight_, frame_); }

void SdlPlatform::Present() {
    window_->Swap();
    const int rate = world_ ? world_->App().targetFrameRate : -1;
    const double wait = pacer_.WaitAfterFrame(WallSeconds(), rate, vSyncActive_);
    if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
}

std::optional<Texture> SdlPlatform::CaptureScreen(World& world) { return renderer_.Capture(world); }

std::shared_ptr<const Texture> SdlPlatform::CapturePicture(World& world) { return renderer_.CapturePicture(world, true); }

}  // namespace engine
