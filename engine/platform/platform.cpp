#include "engine/platform/platform.h"

#include "engine/audio/audio_system.h"
#include "engine/core/frame_driver.h"
#include "engine/core/world.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/toast.h"

namespace engine {

namespace {
constexpr float kNoticeSeconds = 10;
}  // namespace

std::shared_ptr<const Texture> Platform::CapturePicture(World& world) {
    std::optional<Texture> frame = CaptureScreen(world);
    if (!frame) return nullptr;
    return std::make_shared<const Texture>(std::move(*frame));
}

WorldServices WorldServicesOf(Platform& platform) {
    WorldServices services;
    services.settingsBackend = [&platform](LogSink log) { return platform.MakeSettingsBackend(std::move(log)); };
    services.dataFolder = platform.DataFolder();
    return services;
}

void InstallPlatform(World& world, Platform& platform) {
    AttachPlatformServices(world, platform.MakeServices(world));
    if (AdNetworks ads = platform.MakeAdNetworks()) AttachAdNetworks(world, std::move(ads));
    world.Audio().SetBackend(platform.MakeAudioBackend(world.Log().Sink()));
    world.onRender = [&platform](World& w) { platform.Draw(w); };
    world.captureScreen = [&platform](World& w, const std::filesystem::path& file) -> std::shared_ptr<const Texture> {
        std::shared_ptr<const Texture> picture = platform.CapturePicture(w);
        if (!picture) return nullptr;
        // Kept in memory by the world whether or not the file could be written.
        if (PlatformServices* services = FindPlatformServices(w)) {
            services->Files().WritePicture(file.string(), picture, w.Log().Sink());
        }
        return picture;
    };
}

bool RunFrame(World& world, Platform& platform, FrameDriver& driver) {
    if (!platform.PumpEvents(world)) return false;
    // Told on screen, once, and printed where the log is shown: the store's own lines may
    // have come before anything showed them (it is read before the window opens).
    if (std::string notice = world.Settings().TakeNotice(); !notice.empty()) {
        world.Log().Write(platform_log::kProgressNotice, notice);
        Toast::Of(world).Show(notice, kNoticeSeconds);
    }
    if (PlatformServices* services = FindPlatformServices(world)) services->Files().ReportFinished();
    driver.Frame(platform.Now());
    platform.Present();
    return !world.App().quitRequested;
}

}  // namespace engine
