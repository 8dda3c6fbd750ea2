#pragma once
// A new platform starts as a copy of this folder: each function below says what it must do,
// and does the least that lets the game run, so the copy works from its first build and
// each piece can be made real in turn. The desktop (../sdl/) and the headless runner
// (../headless/) are the finished examples. Tests build this template and run the game on
// it, so it stays true to the contract in ../platform.h.

#include "engine/platform/platform.h"

namespace engine {

class TemplatePlatform final : public Platform {
public:
    std::unique_ptr<SettingsBackend> MakeSettingsBackend(LogSink log) override;
    std::filesystem::path DataFolder() override;
    std::unique_ptr<PlatformServices> MakeServices(World& world) override;
    std::unique_ptr<AudioBackend> MakeAudioBackend(LogSink log) override;
    AdNetworks MakeAdNetworks() override;

    double Now() override;
    bool PumpEvents(World& world) override;
    void Draw(World& world) override;
    void Present() override;
    std::optional<Texture> CaptureScreen(World& world) override;

private:
    double now_ = 0;
};

}  // namespace engine
