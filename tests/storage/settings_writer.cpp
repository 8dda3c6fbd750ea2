// Saves the settings store over and over until killed; the kill test drives it.
//
//   hop_settings_writer <file> <status fd> <hold fd> <save number> <stage>
//
// Each round loads the file with a fresh store, checks it (exits non-zero on any corruption),
// bumps "counter", rewrites every filler key to match it and saves. After each good save it
// sends a 'C' record on the status fd. On save number <save number> (1 = the first of this
// process) it sends one record as it reaches <stage> of that save:
//   write, fsync, close, rename: 'P', then blocks on <hold fd> (the test never writes to it)
//                                so the kill is certain to land inside the save;
//   syncdir:                     'P' after the rename, before the folder sync, then blocks;
//   race:                        'S' after the first half of the bytes is written, and goes on;
//                                once that save is done it blocks, so nothing can outrun the kill.
// A record is one tag byte followed by the counter being written, as a native int32.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/stored_settings.h"
#include "tests/storage/settings_filler.h"
#include "tests/storage/status_pipe.h"

namespace {

using hop::testing::FillerKey;
using hop::testing::FillerValue;
using hop::testing::kFillerKeys;

[[noreturn]] void Die(int code, const std::string& why) { hop::testing::Die("settings_writer", code, why); }

using hop::testing::SendRecord;

class PausingOps : public engine::FileOps {
public:
    PausingOps(int statusFd, int holdFd, int pauseSave, std::string stage)
        : statusFd_(statusFd), holdFd_(holdFd), pauseSave_(pauseSave), stage_(std::move(stage)) {}

    std::int32_t writing = 0;

    int Open(const char* path, int flags, mode_t mode) override {
        int fd = FileOps::Open(path, flags, mode);
        if (fd >= 0 && (flags & O_CREAT)) {
            ++saves_;
            tempFd_ = fd;
            firstWrite_ = true;
        }
        return fd;
    }

    ssize_t Write(int fd, const void* data, size_t size) override {
        if (fd != tempFd_ || !firstWrite_ || !Armed("write", "race")) return FileOps::Write(fd, data, size);
        firstWrite_ = false;
        // A deliberately short write: half the file is on disk when the kill comes.
        ssize_t wrote = FileOps::Write(fd, data, size / 2);
        if (stage_ == "race") {
            SendRecord(statusFd_, 'S', writing);
        } else {
            Hold();
        }
        return wrote;
    }

    int Fsync(int fd) override {
        if (fd == tempFd_ && Armed("fsync")) Hold();
        return FileOps::Fsync(fd);
    }

    int Close(int fd) override {
        if (fd == tempFd_) {
            if (Armed("close")) Hold();
            tempFd_ = -1;
        }
        return FileOps::Close(fd);
    }

    int Rename(const char* from, const char* to) override {
        if (std::string_view(from).find(".tmp.") != std::string_view::npos && Armed("rename")) Hold();
        return FileOps::Rename(from, to);
    }

    int SyncDir(const char* dir) override {
        if (Armed("syncdir")) Hold();
        return FileOps::SyncDir(dir);
    }

    void SaveFinished() {
        if (saves_ == pauseSave_ && stage_ == "race") Hold();
    }

private:
    bool Armed(std::string_view stage, std::string_view alsoStage = {}) const {
        return saves_ == pauseSave_ && (stage_ == stage || (!alsoStage.empty() && stage_ == alsoStage));
    }

    [[noreturn]] void Hold() {
        SendRecord(statusFd_, 'P', writing);
        char byte = 0;
        ssize_t got = 0;
        do {
            got = ::read(holdFd_, &byte, 1);
        } while (got < 0 && errno == EINTR);
        Die(11, "the test let go of the hold pipe instead of killing");
    }

    int statusFd_;
    int holdFd_;
    int pauseSave_;
    std::string stage_;
    int saves_ = 0;
    int tempFd_ = -1;
    bool firstWrite_ = false;
};

int ParseInt(const char* text) { return hop::testing::ParseCount("settings_writer", text); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) Die(2, "usage: hop_settings_writer <file> <status fd> <hold fd> <save number> <stage>");
    const std::string file = argv[1];
    const int statusFd = ParseInt(argv[2]);
    PausingOps ops(statusFd, ParseInt(argv[3]), ParseInt(argv[4]), argv[5]);

    for (;;) {
        std::vector<std::string> logged;
        engine::LogSink sink = [&logged](std::string_view line) { logged.emplace_back(line); };
        engine::StoredSettings settings(std::make_unique<engine::FileSettingsBackend>(file, sink, &ops), sink);
        settings.Load();
        if (!logged.empty()) Die(3, "loading logged: " + logged.front());

        const int counter = settings.GetInt("counter", 0);
        for (int i = 0; i < kFillerKeys; ++i) {
            bool expected = counter == 0 ? !settings.HasKey(FillerKey(i))
                                         : settings.GetString(FillerKey(i)) == FillerValue(counter, i);
            if (!expected) {
                Die(4, "loaded a torn file: " + FillerKey(i) + " does not match counter " + std::to_string(counter));
            }
        }

        ops.writing = counter + 1;
        settings.SetInt("counter", counter + 1);
        for (int i = 0; i < kFillerKeys; ++i) settings.SetString(FillerKey(i), FillerValue(counter + 1, i));
        if (!settings.Save()) Die(5, "save failed: " + (logged.empty() ? std::string("(no log)") : logged.front()));
        SendRecord(statusFd, 'C', counter + 1);
        ops.SaveFinished();
    }
}
