#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/stored_settings.h"

namespace engine {

/// The settings of a copy of the game that must not write them (another copy holds the data
/// folder): the file is read as it is, and what this copy changes is kept in memory only.
/// An unreadable file is left where it is. The player is told once.
class ReadOnlySettingsBackend final : public SettingsBackend {
public:
    ReadOnlySettingsBackend(std::filesystem::path file, std::string notice);

    std::optional<std::string> Read() override;
    bool Write(std::string_view bytes) override;
    void SetAside(std::string_view reason) override;
    std::string TakeNotice() override;

private:
    std::filesystem::path file_;
    std::string notice_;
    std::optional<std::string> kept_;  // what this copy saved, in memory
};

/// Takes the advisory lock that marks `folder` as in use by this process: the descriptor to
/// keep open while the lock should hold; -1 when another process holds it; -2, with `error`
/// saying why, when no lock can be taken there at all (the folder then counts as free).
int LockDataFolder(const std::filesystem::path& folder, std::string& error);

}  // namespace engine
