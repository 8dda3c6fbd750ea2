// One copy of the game's progress store on a data folder; the two-copy test runs several side
// by side and starts readers beside them.
//
//   hop_settings_copy play <folder> <name> <lock|nolock> <status fd>
//       Takes the folder as the game does ("lock": the folder's lock decides whether this copy
//       keeps the progress or only reads it), then saves over and over until killed. Each round
//       loads with a fresh store, checks that every copy's keys are whole, bumps
//       "<name>/counter", rewrites its "<name>/fill/N" keys to match and saves.
//       Records: first 'W' (this copy keeps the progress) or 'R' (read only) with the counter it
//       loaded; then 'C' with each counter saved. It exits on the first fault, having sent 'F'
//       (a load found the file unreadable), 'T' (a copy's keys were torn) or 'E' (a save failed).
//   hop_settings_copy read <folder> <lock|nolock> <status fd>
//       A copy starting up: takes the folder the same way, loads once and exits, after
//       'F' or 'T' if the load went wrong, then 'A' and 'B' with copies a's and b's counters.

#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/read_only_settings_backend.h"
#include "engine/storage/stored_settings.h"
#include "tests/storage/settings_filler.h"
#include "tests/storage/status_pipe.h"

namespace {

namespace fs = std::filesystem;
using hop::testing::FillerValue;
using hop::testing::SendRecord;

constexpr const char* kProgram = "settings_copy";
// Fewer keys than the kill test's writer: two copies share the file, and the readers start often.
constexpr int kCopyFillerKeys = 40;

std::string Key(std::string_view copy, std::string_view what) {
    std::string key(copy);
    key += '/';
    key += what;
    return key;
}
std::string FillKey(std::string_view copy, int index) { return Key(copy, "fill/" + std::to_string(index)); }

/// Passes everything on, and remembers whether the store was found unreadable.
class WatchedBackend final : public engine::SettingsBackend {
public:
    explicit WatchedBackend(std::unique_ptr<engine::SettingsBackend> inner) : inner_(std::move(inner)) {}
    std::optional<std::string> Read() override { return inner_->Read(); }
    bool Write(std::string_view bytes) override { return inner_->Write(bytes); }
    void SetAside(std::string_view reason) override {
        setAside = true;
        inner_->SetAside(reason);
    }
    std::string TakeNotice() override { return inner_->TakeNotice(); }

    bool setAside = false;

private:
    std::unique_ptr<engine::SettingsBackend> inner_;
};

/// The folder as the game takes it: with `lock`, a copy that finds the folder's lock held
/// writes nothing. Returns whether this copy keeps the progress; the lock is held until exit.
bool TakeFolder(const fs::path& folder, bool lock) {
    if (!lock) return true;
    std::string error;
    const int fd = engine::LockDataFolder(folder, error);
    if (fd == -2) hop::testing::Die(kProgram, 2, error);
    return fd >= 0;  // kept open for the life of the process
}

struct LoadedStore {
    std::unique_ptr<engine::StoredSettings> settings;
    WatchedBackend* backend = nullptr;
    std::vector<std::string> logged;
};

void Load(LoadedStore& store, const fs::path& folder, bool keeps) {
    const fs::path file = folder / "settings.txt";
    engine::LogSink sink = [&store](std::string_view line) { store.logged.emplace_back(line); };
    std::unique_ptr<engine::SettingsBackend> inner;
    if (keeps) {
        inner = std::make_unique<engine::FileSettingsBackend>(file, sink);
    } else {
        inner = std::make_unique<engine::ReadOnlySettingsBackend>(file, "read only");
    }
    auto watched = std::make_unique<WatchedBackend>(std::move(inner));
    store.backend = watched.get();
    store.settings = std::make_unique<engine::StoredSettings>(std::move(watched), sink);
    store.settings->Load();
}

/// Whether a copy's counter and fillers are from one save.
bool Whole(const engine::StoredSettings& settings, std::string_view copy) {
    const int counter = settings.GetInt(Key(copy, "counter"), 0);
    for (int i = 0; i < kCopyFillerKeys; ++i) {
        const bool ok = counter == 0 ? !settings.HasKey(FillKey(copy, i))
                                     : settings.GetString(FillKey(copy, i)) == FillerValue(counter, i);
        if (!ok) return false;
    }
    return true;
}

/// 'F' or 'T' for a load that went wrong; nothing for a good one.
bool ReportFault(int statusFd, const LoadedStore& store) {
    if (store.backend->setAside || !store.logged.empty()) {
        SendRecord(statusFd, 'F', 0);
        return true;
    }
    if (!Whole(*store.settings, "a") || !Whole(*store.settings, "b")) {
        SendRecord(statusFd, 'T', 0);
        return true;
    }
    return false;
}

int Play(const fs::path& folder, const std::string& name, bool lock, int statusFd) {
    const bool keeps = TakeFolder(folder, lock);
    bool first = true;
    for (;;) {
        LoadedStore store;
        Load(store, folder, keeps);
        if (ReportFault(statusFd, store)) return 3;
        const int counter = store.settings->GetInt(Key(name, "counter"), 0);
        if (first) SendRecord(statusFd, keeps ? 'W' : 'R', counter);
        first = false;
        store.settings->SetInt(Key(name, "counter"), counter + 1);
        for (int i = 0; i < kCopyFillerKeys; ++i) store.settings->SetString(FillKey(name, i), FillerValue(counter + 1, i));
        if (!store.settings->Save()) {
            SendRecord(statusFd, 'E', counter + 1);
            return 4;
        }
        SendRecord(statusFd, 'C', counter + 1);
    }
}

int Read(const fs::path& folder, bool lock, int statusFd) {
    LoadedStore store;
    Load(store, folder, TakeFolder(folder, lock));
    if (ReportFault(statusFd, store)) return 3;
    SendRecord(statusFd, 'A', store.settings->GetInt(Key("a", "counter"), 0));
    SendRecord(statusFd, 'B', store.settings->GetInt(Key("b", "counter"), 0));
    return 0;
}

bool ParseLock(std::string_view word) {
    if (word != "lock" && word != "nolock") hop::testing::Die(kProgram, 2, "expected lock or nolock");
    return word == "lock";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "play" && argc == 6) {
        return Play(argv[2], argv[3], ParseLock(argv[4]), hop::testing::ParseCount(kProgram, argv[5]));
    }
    if (mode == "read" && argc == 5) {
        return Read(argv[2], ParseLock(argv[3]), hop::testing::ParseCount(kProgram, argv[4]));
    }
    hop::testing::Die(kProgram, 2,
                      "usage: hop_settings_copy play <folder> <name> <lock|nolock> <status fd> | "
                      "read <folder> <lock|nolock> <status fd>");
}
