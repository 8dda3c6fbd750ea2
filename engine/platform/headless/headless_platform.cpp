/*
 * Supplies the parts a world needs to run without window or sound: settings kept in a file on
 * request, recording services, and a capture computed from the camera instead of read from a
 * screen. Event pumping and drawing do nothing, and time stands still until Advance is called.
 */
#include "engine/platform/headless/headless_platform.h"

#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/platform/headless/platform_services.h"
#include "engine/render/camera.h"
#include "engine/storage/stored_settings.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(std::filesystem::path dataFolder, bool settingsOnDisk)
    : dataFolder_(std::move(dataFolder)), settingsOnDisk_(settingsOnDisk) {}

std::unique_ptr<SettingsBackend> HeadlessPlatform::MakeSettingsBackend(LogSink log) {
    // Null means no file backend: settings.txt is touched only when the constructor was told to
    // keep settings on disk.
    if (!settingsOnDisk_) return nullptr;
    return std::make_unique<FileSettingsBackend>(dataFolder_ / "settings.txt", std::move(log));
}

std::unique_ptr<PlatformServices> HeadlessPlatform::MakeServices(World& world) {
    return std::make_unique<HeadlessPlatformServices>(world);
}

// Nothing to hear: the world records every play where asked.
std::unique_ptr<AudioBackend> HeadlessPlatform::MakeAudioBackend(LogSink) { return nullptr; }

bool HeadlessPlatform::PumpEvents(World&) { return true; }

void HeadlessPlatform::Draw(World&) {}

std::optional<Texture> HeadlessPlatform::CaptureScreen(World& world) { return CaptureClearFrame(world); }

HeadlessPlatformServices& InstallHeadless(World& world, HeadlessPlatform& platform) {
    // The platform goes in first; the attach call then returns headless services the world already
    // has, and makes new ones only if it finds none.
    InstallPlatform(world, platform);
    return AttachHeadlessPlatformServices(world);
}

std::optional<Texture> CaptureClearFrame(World& world) {
    const ScreenSize& screen = world.Screen();
    if (screen.width <= 0 || screen.height <= 0) {
        world.Log().Write(platform_log::kCaptureSkipped, "Screen capture skipped: the screen is " +
                          std::to_string(screen.width) + "x" + std::to_string(screen.height));
        // Width and height are both above zero past this point, so the texture is never built with
        // an empty size.
        return std::nullopt;
    }
    const Camera* camera = world.MainCamera();
    Rgba8 clear = ToRgba8(camera ? camera->backgroundColor : Color::Black());
    clear.a = 255;  // a screen has no transparency
    return Texture(screen.width, screen.height, clear);
}

}  // namespace engine
