// SIGKILLs a process in the middle of saving, hundreds of times, and checks that the file it
// leaves is always the old one or the new one, whole. The writer (settings_writer.cpp) reports
// over a pipe when it is inside a save and then blocks there, so every kill is known to land
// mid-save; which step it blocks at rotates through the whole save.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/stored_settings.h"
#include "tests/services/services_fixture.h"
#include "tests/storage/child_process.h"
#include "tests/storage/settings_filler.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using hop::testing::FillerKey;
using hop::testing::FillerValue;
using hop::testing::kFillerKeys;
using hop::testing::ChildProcess;
using hop::testing::DescribeStatus;
using hop::testing::Record;

/// The kill test's writer (settings_writer.cpp), pausing at `stage` of save `pauseSave`.
std::vector<std::string> WriterArgs(const fs::path& file, int pauseSave, const std::string& stage) {
    return {HOP_SETTINGS_WRITER,          file.string(),           std::to_string(hop::testing::kChildStatusFd),
            std::to_string(hop::testing::kChildHoldFd), std::to_string(pauseSave), stage};
}

class SettingsKillTest : public ::testing::Test {
protected:
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        return names;
    }

    hop::testing::TempFolder folder_{"settings_kill"};
    const fs::path dir_ = folder_.Path();
    const fs::path file_ = dir_ / "settings.txt";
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
    int failedLoads = 0;  // a load that logged: the file was unreadable and set aside
    int lostValues = 0;   // keys not at the committed save's value (or the one in flight)
    for (int round = 0; round < kBlockedKills + kRacingKills; ++round) {
        const bool racing = round >= kBlockedKills;
        const std::string stage = racing ? "race" : stages[static_cast<std::size_t>(round) % stages.size()];
        // Sometimes the paused save is the process's first, sometimes it follows good ones, so
        // both a fresh process and one that has just replaced the file get killed.
        const int pauseSave = 1 + (round / static_cast<int>(stages.size())) % 3;
        SCOPED_TRACE("round " + std::to_string(round) + ", stage " + stage + ", save " + std::to_string(pauseSave));

        ChildProcess writer(WriterArgs(file_, pauseSave, stage));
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
        EXPECT_TRUE(log.empty()) << log.front();
        failedLoads += log.empty() ? 0 : 1;
        const int onDisk = settings.GetInt("counter", 0);
        if (racing) {
            EXPECT_TRUE(onDisk == lastCommitted || onDisk == inFlight) << onDisk;
            if (onDisk == inFlight) ++racesAfterRename;
        } else {
            EXPECT_EQ(onDisk, stage == "syncdir" ? inFlight : lastCommitted);
        }
        lostValues += onDisk < lastCommitted ? 1 : 0;
        for (int i = 0; i < kFillerKeys; ++i) {
            const bool kept = onDisk == 0 ? !settings.HasKey(FillerKey(i))
                                          : settings.GetString(FillerKey(i)) == FillerValue(onDisk, i);
            EXPECT_TRUE(kept) << FillerKey(i);
            lostValues += kept ? 0 : 1;
        }
        // Nothing set aside, and the load cleared the dead save's temp file.
        ASSERT_EQ(Files(), onDisk == 0 ? std::vector<std::string>{} : std::vector<std::string>{"settings.txt"});
        lastCommitted = onDisk;  // where the next writer starts
    }
    ASSERT_GT(fs::file_size(file_), 64u * 1024u);
    std::printf("[   INFO   ] %d kills blocked mid-save, %d racing kills (%d found the new file), final counter %d; "
                "files that failed to load %d, values lost %d\n",
                kBlockedKills, kRacingKills, racesAfterRename, lastCommitted, failedLoads, lostValues);
    EXPECT_EQ(failedLoads, 0);
    EXPECT_EQ(lostValues, 0);
}

}  // namespace
}  // namespace engine
