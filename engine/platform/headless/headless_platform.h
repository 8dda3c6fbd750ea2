#pragma once
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/platform/platform.h"

namespace engine {

class HeadlessPlatformServices;

/// The platform of `hop sim` and the tests: no window and no sound, the phone's services
/// recorded instead of used, a clock that moves only when told, and a "screen" whose
/// capture is the main camera's clear colour. The scenario runner queues input itself.
class HeadlessPlatform : public Platform {
public:
    /// Files (the screenshot, the analytics log) go to `dataFolder`; with `settingsOnDisk`
    /// the stored settings are kept there too (settings.txt), otherwise in memory.
    explicit HeadlessPlatform(std::filesystem::path dataFolder = {}, bool settingsOnDisk = false);

    std::unique_ptr<SettingsBackend> MakeSettingsBackend(LogSink log) override;
    std::filesystem::path DataFolder() override { return dataFolder_; }
    std::unique_ptr<PlatformServices> MakeServices(World& world) override;
    std::unique_ptr<AudioBackend> MakeAudioBackend(LogSink log) override;

    double Now() override { return now_; }
    bool PumpEvents(World& world) override;
    void Draw(World& world) override;
    void Present() override {}
    std::optional<Texture> CaptureScreen(World& world) override;

    /// Moves the clock on.
    void Advance(double seconds) { now_ += seconds; }

private:
    std::filesystem::path dataFolder_;
    bool settingsOnDisk_;
    double now_ = 0;
};

/// Installs `platform` on the world, and gives the recording services it attached.
HeadlessPlatformServices& InstallHeadless(World& world, HeadlessPlatform& platform);

/// The headless platform's frame: the main camera's clear colour (black with no camera) at
/// the world's screen size; nullopt, with a log line, for an empty screen.
std::optional<Texture> CaptureClearFrame(World& world);

}  // namespace engine
