#pragma once
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/log.h"
#include "engine/platform/services.h"
#include "engine/render/texture.h"

// The whole contract between the engine and the machine it runs on. A platform is one
// folder that implements Platform (engine/platform/template/ has a stub of each function
// saying what it must do); its main() makes a world with WorldServicesOf, calls
// InstallPlatform, loads the first scene and calls RunFrame once per displayed frame, from
// its own loop or from the browser's.

namespace engine {

class AudioBackend;
class FrameDriver;
class SettingsBackend;
class World;
struct WorldServices;

class Platform {
public:
    virtual ~Platform() = default;

    // --- what the world is made with --------------------------------------------------
    /// Where the stored settings live (a file replaced atomically, the browser's storage);
    /// null keeps them in memory for this run only.
    virtual std::unique_ptr<SettingsBackend> MakeSettingsBackend(LogSink log) = 0;
    /// The app's persistent data folder: the death's screenshot, the analytics log.
    virtual std::filesystem::path DataFolder() = 0;
    /// The phone's services: links, the share sheet, share intents, analytics, the display's
    /// metrics and the calendar clock.
    virtual std::unique_ptr<PlatformServices> MakeServices(World& world) = 0;
    /// Where sound is heard; null plays nothing (and says why in the log).
    virtual std::unique_ptr<AudioBackend> MakeAudioBackend(LogSink log) = 0;
    /// The ad SDKs; empty lets the house network serve every ad.
    virtual AdNetworks MakeAdNetworks() { return {}; }

    // --- every displayed frame, in this order -----------------------------------------
    /// Seconds on a monotonic clock; the frame driver turns them into fixed steps.
    virtual double Now() = 0;
    /// Hands what happened since the last frame to the world: the primary pointer and the
    /// back key (queued on its Input, in the pixels of the game's frame), and a changed
    /// drawable (the world's screen is the portrait frame inside it). False once the app
    /// must end.
    virtual bool PumpEvents(World& world) = 0;
    /// Draws the world as it stands into the drawable: the world's render hook.
    virtual void Draw(World& world) = 0;
    /// Shows what was drawn, and waits if the display does not pace the frames itself.
    virtual void Present() = 0;
    /// The frame last drawn, the game's frame without the bars around it: the world's
    /// screen capture, which the world keeps and the services' file store writes. Nullopt,
    /// with a log line, when it cannot.
    virtual std::optional<Texture> CaptureScreen(World& world) = 0;
    /// The same as the picture the world keeps. A platform with a GPU may keep it there
    /// alone, its pixels empty until asked for (a share), so that a death's frame neither
    /// reads the screen back nor uploads it again to show it; by default, CaptureScreen's.
    virtual std::shared_ptr<const Texture> CapturePicture(World& world);
};

/// What a world made for `platform` starts with: its store and its data folder.
WorldServices WorldServicesOf(Platform& platform);
/// Makes the world run on `platform`: its services, sound, ad SDKs, drawing and screen
/// capture. Once, before the first scene loads; the platform outlives the world.
void InstallPlatform(World& world, Platform& platform);
/// One displayed frame: the platform's events, the game's fixed steps with the last one
/// drawn, then the picture shown. False once the platform or the game wants to stop.
bool RunFrame(World& world, Platform& platform, FrameDriver& driver);

}  // namespace engine
