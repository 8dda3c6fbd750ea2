// Two copies of the game on one data folder: the second finds the folder taken, reads the
// progress as it is and writes nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/storage/read_only_settings_backend.h"
#include "engine/storage/stored_settings.h"
#include "tests/services/services_fixture.h"

namespace {

namespace fs = std::filesystem;

// Drives the folder lock and the read-only backend from a single process, with separate stores
// standing in for the two copies. Only the first test takes the lock; the others get read-only
// behaviour purely from the backend they hand to the store.
class DataFolderLock : public ::testing::Test {
protected:
    hop::testing::TempFolder folder_{"lock"};
    // Initialised from folder_, so it must stay declared after it.
    const fs::path dir_ = folder_.Path();
};

TEST_F(DataFolderLock, TheSecondCopyFindsItTakenUntilTheFirstLetsGo) {
    std::string error;
    const int first = engine::LockDataFolder(dir_, error);
    ASSERT_GE(first, 0) << error;
    // Both attempts come from this process, so the lock has to conflict between two opens in one
    // process, which classic per-process fcntl locks would not do.
    EXPECT_EQ(engine::LockDataFolder(dir_, error), -1) << "held by the first";
    ::close(first);
    const int again = engine::LockDataFolder(dir_, error);
    EXPECT_GE(again, 0) << "free once the first has gone";
    ::close(again);
}

TEST_F(DataFolderLock, TheSecondCopyPlaysFromTheSavedProgressAndWritesNothing) {
    const fs::path file = dir_ / "settings.txt";
    {
        engine::StoredSettings owner(std::make_unique<engine::FileSettingsBackend>(file, nullptr), nullptr);
        owner.Load();
        owner.SetInt("MARQUIL_COINS", 42);
        ASSERT_TRUE(owner.Save());
    }
    // Taken after the owner's save, so even a rewrite with identical bytes could show up in the
    // comparison at the end.
    const auto before = fs::last_write_time(file);
    engine::StoredSettings second(std::make_unique<engine::ReadOnlySettingsBackend>(file, "not saved here"), nullptr);
    second.Load();
    EXPECT_EQ(second.GetInt("MARQUIL_COINS"), 42);
    EXPECT_EQ(second.TakeNotice(), "not saved here");
    EXPECT_EQ(second.TakeNotice(), "") << "told once";
    second.SetInt("MARQUIL_COINS", 0);
    // Save reports success although the file keeps 42; the 0 lives only in this store's memory.
    EXPECT_TRUE(second.Save());
    EXPECT_EQ(second.GetInt("MARQUIL_COINS"), 0);

    // A fresh store has to load from disk, so it cannot pick up the second store's 0.
    engine::StoredSettings reader(std::make_unique<engine::FileSettingsBackend>(file, nullptr), nullptr);
    reader.Load();
    EXPECT_EQ(reader.GetInt("MARQUIL_COINS"), 42) << "the first copy's progress untouched";
    EXPECT_EQ(fs::last_write_time(file), before);
}

TEST_F(DataFolderLock, AnUnreadableFileIsLeftWhereItIsByTheSecondCopy) {
    const fs::path file = dir_ / "settings.txt";
    { std::ofstream(file) << "damaged"; }
    engine::StoredSettings second(std::make_unique<engine::ReadOnlySettingsBackend>(file, ""), nullptr);
    second.Load();
    // The failed load leaves the store without the key rather than with a partial value.
    EXPECT_FALSE(second.HasKey("MARQUIL_COINS"));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(dir_ / "settings.txt.corrupt"));
}

}  // namespace
