#include "engine/platform/template/template_platform.h"

#include "engine/audio/audio_system.h"
#include "engine/core/frame_driver.h"
#include "engine/core/world.h"
#include "engine/platform/headless/platform_services.h"
#include "engine/storage/stored_settings.h"

namespace engine {

std::unique_ptr<SettingsBackend> TemplatePlatform::MakeSettingsBackend(LogSink) {
    // Keep the player's progress where it survives the app closing, replaced all or
    // nothing (FileSettingsBackend does it for a file; the browser's localStorage is written
    // in one call). Null keeps it in memory: the progress of this run only.
    return nullptr;
}

std::filesystem::path TemplatePlatform::DataFolder() {
    // A folder of the app's own that survives a restart, made if need be: the death's
    // screenshot and the analytics log go there. Empty is the current folder.
    return {};
}

std::unique_ptr<PlatformServices> TemplatePlatform::MakeServices(World& world) {
    // The phone's services: links open in the platform's browser, the share sheet, share
    // intents, analytics, the display's size and density, the calendar clock, and the app's
    // files (DiskFileStore where there is a file system, MemoryFileStore where there is not).
    // The recording services stand in until each is the platform's own.
    return std::make_unique<HeadlessPlatformServices>(world);
}

std::unique_ptr<AudioBackend> TemplatePlatform::MakeAudioBackend(LogSink log) {
    // A backend that mixes the clips the game plays (see ../../audio/openal_backend.* for
    // one). Without a device, say so in one log line and return null: the game runs silent.
    if (log) log(platform_log::kNoSound, "Template platform: no sound yet; the game runs in silence");
    return nullptr;
}

AdNetworks TemplatePlatform::MakeAdNetworks() {
    // The platform's ad SDKs behind AdMobAds and ChartboostAds (../ads.h). Empty lets the
    // house network show its own cards, which is what every platform does today.
    return {};
}

double TemplatePlatform::Now() {
    // Seconds on a monotonic clock. Each call here moves one step on, so the stub runs the
    // game at its own pace whatever the machine.
    now_ += FrameDriver::kStep;
    return now_;
}

bool TemplatePlatform::PumpEvents(World& world) {
    // Take the platform's events since the last frame: the first touch (or the left mouse
    // button) as world.GetInput().QueuePointerDown / Move / Up in the pixels of the game's
    // frame, the back key as QueueBack, a resize by setting world.Screen() to
    // FitPortraitFrame of the drawable (../screen_frame.h). Return false once the app must
    // end (the window closed, the page hidden for good).
    (void)world;
    return true;
}

void TemplatePlatform::Draw(World& world) {
    // Draw the world as it stands into the drawable: GlRenderer::Render (../../render/gl/)
    // with the frame from FitPortraitFrame, or the platform's own renderer.
    (void)world;
}

void TemplatePlatform::Present() {
    // Show the frame drawn (swap the buffers), and wait for the next one where the display
    // does not (the world's App().targetFrameRate says how often). A browser presents by
    // itself when its frame callback returns.
}

std::optional<Texture> TemplatePlatform::CaptureScreen(World& world) {
    // Read back the game's frame last drawn, without the bars (GlRenderer::Capture). The
    // world keeps it for the game-over screen and the services' file store writes it. Until
    // it can, say so: the game-over screen then shows no picture.
    world.Log().Write(platform_log::kCaptureMissing, "Template platform: no screen capture yet");
    return std::nullopt;
}

}  // namespace engine
