// SIGKILLs a process in the middle of saving, hundreds of times, and checks that the file it
// leaves is always the old one or the new one, whole. The writer (settings_writer.cpp) reports
// over a pipe when it is inside a save and then blocks there, so every kill is known to land
// mid-save; which step it blocks at rotates through the whole save.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/stored_settings.h"
#include "tests/storage/settings_filler.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using hop::testing::FillerKey;
using hop::testing::FillerValue;
using hop::testing::kFillerKeys;

struct Record {
    char tag;
    std::int32_t counter;
};

// The writer's descriptors in the child, out of the way of anything it opens itself.
constexpr int kChildStatusFd = 100;
constexpr int kChildHoldFd = 101;

// One writer process; the test holds the write end of its hold pipe and never writes to it.
class WriterProcess {
public:
    WriterProcess(const fs::path& file, int pauseSave, const std::string& stage) {
        int status[2];
        int hold[2];
        if (::pipe2(status, O_CLOEXEC) != 0 || ::pipe2(hold, O_CLOEXEC) != 0) {
            error_ = std::string("pipe2: ") + std::strerror(errno);
            return;
        }
        for (int fd : {status[0], status[1], hold[0], hold[1]}) {
            if (fd >= kChildStatusFd) error_ = "descriptors collide with the child's fixed numbers";
        }
        std::vector<std::string> args = {HOP_SETTINGS_WRITER,
                                         file.string(),
                                         std::to_string(kChildStatusFd),
                                         std::to_string(kChildHoldFd),
                                         std::to_string(pauseSave),
                                         stage};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (error_.empty()) pid_ = ::fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls between fork and exec. dup2 clears close-on-exec.
            if (::dup2(status[1], kChildStatusFd) < 0 || ::dup2(hold[0], kChildHoldFd) < 0) ::_exit(126);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        if (pid_ < 0) error_ = std::string("fork: ") + std::strerror(errno);
        ::close(status[1]);
        ::close(hold[0]);
        statusFd_ = status[0];
        holdFd_ = hold[1];
    }

    ~WriterProcess() {
        if (pid_ > 0) KillAndReap();
        if (statusFd_ >= 0) ::close(statusFd_);
        if (holdFd_ >= 0) ::close(holdFd_);
    }

    const std::string& Error() const { return error_; }

    /// The next record, or nullopt once the writer has closed the pipe (it exited or died).
    std::optional<Record> Next() {
        char bytes[5];
        std::size_t got = 0;
        while (got < sizeof bytes) {
            ssize_t n = ::read(statusFd_, bytes + got, sizeof bytes - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return std::nullopt;
            got += static_cast<std::size_t>(n);
        }
        Record record{bytes[0], 0};
        std::memcpy(&record.counter, bytes + 1, sizeof record.counter);
        return record;
    }

    /// The wait status.
    int KillAndReap() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int statusFd_ = -1;
    int holdFd_ = -1;
    std::string error_;
};

std::string DescribeStatus(int status) {
    if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("killed by ") + ::strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

class SettingsKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("hop_settings_kill_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "settings.txt";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(SettingsKillTest, KillsInTheMiddleOfSavesNeverLeaveATornFile) {
    // Blocking stages, in save order; a kill at "syncdir" lands after the rename.
    const std::vector<std::string> stages = {"write", "fsync", "close", "rename", "syncdir"};
    constexpr int kBlockedKills = 300;
    // Kills the moment a save has started, without blocking it: these land inside whatever
    // system call the save is in by then, or after it (the writer then waits, so at most that
    // one save can have finished).
    constexpr int kRacingKills = 60;

    int lastCommitted = 0;
    int racesAfterRename = 0;
    for (int round = 0; round < kBlockedKills + kRacingKills; ++round) {
        const bool racing = round >= kBlockedKills;
        const std::string stage = racing ? "race" : stages[static_cast<std::size_t>(round) % stages.size()];
        // Sometimes the paused save is the process's first, sometimes it follows good ones, so
        // both a fresh process and one that has just replaced the file get killed.
        const int pauseSave = 1 + (round / static_cast<int>(stages.size())) % 3;
        SCOPED_TRACE("round " + std::to_string(round) + ", stage " + stage + ", save " + std::to_string(pauseSave));

        WriterProcess writer(file_, pauseSave, stage);
        ASSERT_EQ(writer.Error(), "");
        std::optional<Record> record;
        while ((record = writer.Next()) && record->tag == 'C') {
            ASSERT_EQ(record->counter, lastCommitted + 1) << "the writer did not see its own last save";
            lastCommitted = record->counter;
        }
        if (!record) {
            FAIL() << "the writer stopped before the save under test: " << DescribeStatus(writer.KillAndReap());
        }
        ASSERT_EQ(record->tag, racing ? 'S' : 'P');
        const int inFlight = record->counter;
        ASSERT_EQ(inFlight, lastCommitted + 1);

        // A blocked writer only gets past its stage by being killed, so still being alive to be
        // killed proves the kill landed inside that save.
        bool tempOnDiskBeforeKill = false;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            tempOnDiskBeforeKill |= entry.path().filename().string().starts_with("settings.txt.tmp.");
        }
        const int status = writer.KillAndReap();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << DescribeStatus(status);
        if (!racing) {
            EXPECT_EQ(tempOnDiskBeforeKill, stage != "syncdir");
        }

        std::vector<std::string> log;
        LogSink sink = [&log](std::string_view line) { log.emplace_back(line); };
        StoredSettings settings(std::make_unique<FileSettingsBackend>(file_, sink), sink);
        settings.Load();
        ASSERT_TRUE(log.empty()) << log.front();
        const int onDisk = settings.GetInt("counter", 0);
        if (racing) {
            ASSERT_TRUE(onDisk == lastCommitted || onDisk == inFlight) << onDisk;
            if (onDisk == inFlight) ++racesAfterRename;
        } else {
            ASSERT_EQ(onDisk, stage == "syncdir" ? inFlight : lastCommitted);
        }
        for (int i = 0; i < kFillerKeys; ++i) {
            if (onDisk == 0) {
                ASSERT_FALSE(settings.HasKey(FillerKey(i)));
            } else {
                ASSERT_EQ(settings.GetString(FillerKey(i)), FillerValue(onDisk, i)) << FillerKey(i);
            }
        }
        // Nothing set aside, and the load cleared the dead save's temp file.
        ASSERT_EQ(Files(), onDisk == 0 ? std::vector<std::string>{} : std::vector<std::string>{"settings.txt"});
        lastCommitted = onDisk;
    }
    ASSERT_GT(fs::file_size(file_), 64u * 1024u);
    std::printf("[   INFO   ] %d kills blocked mid-save, %d racing kills (%d found the new file), final counter %d\n",
                kBlockedKills, kRacingKills, racesAfterRename, lastCommitted);
}

}  // namespace
}  // namespace engine
