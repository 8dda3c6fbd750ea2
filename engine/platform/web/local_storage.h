#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/storage/stored_settings.h"

namespace engine {

/// The stored settings in the browser's localStorage under one key, in the same checked
/// form as the desktop's file. localStorage writes synchronously: a save is kept once the
/// call returns, which a tab closing cannot undo. Bytes are kept one a character, so any
/// value survives.
class LocalStorageSettingsBackend final : public SettingsBackend {
public:
    LocalStorageSettingsBackend(std::string key, LogSink log);

    std::optional<std::string> Read() override;
    bool Write(std::string_view bytes) override;
    void SetAside(std::string_view reason) override;

    /// Whether the page may keep anything: false in a private window that refuses storage,
    /// where it is blocked, or full.
    static bool Available();

private:
    std::string key_;
    LogSink log_;
    bool saidWriteFailed_ = false;
    bool keepOutOfWay_ = false;  // unreadable settings we could not move aside
};

}  // namespace engine
