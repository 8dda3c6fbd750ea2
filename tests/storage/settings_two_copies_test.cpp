// Copies of the game on one data folder at once: two copies saving side by side while more
// copies start up beside them and read the progress, round after round, each round ended by
// SIGKILLing both. The copies are settings_copy.cpp, each in a process of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/services/services_fixture.h"
#include "tests/storage/child_process.h"

namespace hop::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 12;
constexpr int kStartsPerRound = 25;

struct Counts {
    int saves = 0;
    int starts = 0;
    int failedLoads = 0;     // a copy found the file unreadable (and set it aside)
    int tornLoads = 0;       // a copy's keys came from two different saves
    int failedSaves = 0;
    int lostValues = 0;      // a counter read back below one already saved
    int readOnlyWrites = 0;  // a copy that does not keep the progress changed it on disk
};

class SettingsTwoCopies : public ::testing::TestWithParam<bool> {
protected:
    bool Locked() const { return GetParam(); }
    const char* LockWord() const { return Locked() ? "lock" : "nolock"; }

    std::vector<std::string> PlayArgs(const char* name) const {
        return {HOP_SETTINGS_COPY, "play", dir_.string(), name, LockWord(), std::to_string(kChildStatusFd)};
    }
    std::vector<std::string> ReadArgs() const {
        return {HOP_SETTINGS_COPY, "read", dir_.string(), LockWord(), std::to_string(kChildStatusFd)};
    }

    /// Counts a fault a copy reported; false for any other record.
    bool CountFault(const Record& r) {
        switch (r.tag) {
            case 'F': ++counts_.failedLoads; return true;
            case 'T': ++counts_.tornLoads; return true;
            case 'E': ++counts_.failedSaves; return true;
            default: return false;
        }
    }

    /// A copy's counter as it loaded it, against the last one it was told was saved: a kill
    /// after the rename and before the report leaves one more.
    void CheckLoaded(int copy, int loaded) {
        if (loaded < saved_[copy]) ++counts_.lostValues;
        if (Locked()) {
            EXPECT_TRUE(loaded == saved_[copy] || loaded == saved_[copy] + 1)
                << "copy " << copy << " loaded " << loaded << ", saved " << saved_[copy];
        }
        saved_[copy] = loaded;
    }

    /// Starts copy `copy` ("a" is 0, "b" 1); whether it keeps the progress.
    std::optional<bool> Start(std::optional<ChildProcess>& process, int copy) {
        process.emplace(PlayArgs(copy == 0 ? "a" : "b"));
        EXPECT_EQ(process->Error(), "");
        if (!process->Error().empty()) return std::nullopt;
        std::optional<Record> first = process->Next();
        if (!first || CountFault(*first)) return std::nullopt;
        EXPECT_TRUE(first->tag == 'W' || first->tag == 'R') << first->tag;
        CheckLoaded(copy, first->counter);
        return first->tag == 'W';
    }

    /// Takes in what a copy has reported so far without waiting.
    void Drain(ChildProcess& process, int copy, bool keeps) {
        while (process.Ready()) {
            std::optional<Record> r = process.Next();
            if (!r) return;  // it stopped: the fault it reported was counted
            if (CountFault(*r)) continue;
            EXPECT_EQ(r->tag, 'C');
            if (!keeps) continue;  // saved in its memory only
            saved_[copy] = r->counter;
            ++counts_.saves;
        }
    }

    /// One more copy starting up beside the two: it reads what is saved and exits.
    void StartReader(const std::array<bool, 2>& keeps) {
        const std::array<int, 2> savedBefore = saved_;
        ChildProcess reader(ReadArgs());
        ASSERT_EQ(reader.Error(), "");
        ++counts_.starts;
        std::array<std::optional<int>, 2> seen;
        while (std::optional<Record> r = reader.Next()) {
            if (CountFault(*r)) continue;
            ASSERT_TRUE(r->tag == 'A' || r->tag == 'B') << r->tag;
            seen[r->tag == 'A' ? 0 : 1] = r->counter;
        }
        const int status = reader.Reap();
        if (!seen[0] || !seen[1]) return;  // the fault was counted
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status);
        for (int copy = 0; copy < 2; ++copy) {
            if (*seen[copy] < savedBefore[copy]) ++counts_.lostValues;
            // A copy that only reads leaves its counter where the last keeper put it.
            if (!keeps[copy] && *seen[copy] != savedBefore[copy]) ++counts_.readOnlyWrites;
        }
    }

    TempFolder folder_{"two_copies"};
    const fs::path dir_ = folder_.Path();
    std::array<int, 2> saved_{};
    Counts counts_;
};

TEST_P(SettingsTwoCopies, NeitherTearsNorSetsAsideTheOthersProgress) {
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Each copy starts first in turn; the one that does takes the folder.
        const int firstCopy = round % 2, secondCopy = 1 - firstCopy;
        std::optional<ChildProcess> copies[2];
        std::optional<bool> firstKeeps = Start(copies[firstCopy], firstCopy);
        std::optional<bool> secondKeeps = Start(copies[secondCopy], secondCopy);
        ASSERT_TRUE(firstKeeps && secondKeeps) << "a copy failed at its first load";
        EXPECT_TRUE(*firstKeeps);
        EXPECT_EQ(*secondKeeps, !Locked()) << "with the lock the second copy only reads";
        std::array<bool, 2> keeps{};
        keeps[static_cast<std::size_t>(firstCopy)] = *firstKeeps;
        keeps[static_cast<std::size_t>(secondCopy)] = *secondKeeps;

        for (int start = 0; start < kStartsPerRound; ++start) {
            for (int copy = 0; copy < 2; ++copy) Drain(*copies[copy], copy, keeps[static_cast<std::size_t>(copy)]);
            StartReader(keeps);
        }
        for (int copy = 0; copy < 2; ++copy) {
            const int status = copies[copy]->KillAndReap();
            EXPECT_TRUE(WIFSIGNALED(status)) << "copy " << copy << " stopped by itself: " << DescribeStatus(status);
            Drain(*copies[copy], copy, keeps[static_cast<std::size_t>(copy)]);
        }
    }
    std::vector<std::string> setAside;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".corrupt") != std::string::npos) setAside.push_back(name);
    }
    EXPECT_EQ(setAside, std::vector<std::string>{});

    std::printf("[   INFO   ] %s: %d rounds ended by SIGKILL, %d saves, %d copies started beside them; files that "
                "failed to load %d, torn %d, failed saves %d, values lost %d, writes by a read-only copy %d\n",
                Locked() ? "with the folder lock" : "without a lock", kRounds, counts_.saves, counts_.starts,
                counts_.failedLoads, counts_.tornLoads, counts_.failedSaves, counts_.lostValues,
                counts_.readOnlyWrites);
    EXPECT_GT(counts_.saves, kRounds);
    EXPECT_EQ(counts_.failedLoads, 0);
    EXPECT_EQ(counts_.tornLoads, 0);
    EXPECT_EQ(counts_.failedSaves, 0);
    EXPECT_EQ(counts_.readOnlyWrites, 0);
    // Without the lock each save rewrites the whole file from what its copy loaded, so one
    // copy's save can undo the other's: that is what the lock is for.
    if (Locked()) {
        EXPECT_EQ(counts_.lostValues, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(, SettingsTwoCopies, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& locked) {
                             return locked.param ? "WithTheFolderLock" : "WithoutALock";
                         });

}  // namespace
}  // namespace hop::testing
