// The app's file stores: the browser's in memory against the desktop's on disk, through the
// same calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/disk_files.h"
#include "engine/platform/memory_files.h"
#include "engine/render/image_codec.h"
#include "tests/services/services_fixture.h"

namespace hop::testing {
namespace {

namespace fs = std::filesystem;
using engine::Texture;

// Puts each store in kStores through the same writes and read-backs, using only the
// engine::FileStore interface, then tests what a single kind of store promises. A table row gives
// a way to make the store and a way to get its picture back, and the fixture combines them with a
// fresh folder and a captured log for each test. Picture supplies solid-colour textures, so a
// wrong or stale result shows in size or colour. The background store hands its writes to another
// thread, so its files are read only after Finish or after the store is closed.
std::shared_ptr<const Texture> Picture(int w, int h, engine::Rgba8 fill) {
    return std::make_shared<const Texture>(w, h, fill);
}

/// A store, and how its picture is read back: the page's by what it keeps, the desktop's
/// by decoding the file it wrote.
struct StoreCase {
    // Ends up as the last part of the test's name, so it must be unique and hold only characters
    // gtest accepts there.
    const char* name;
    // A function rather than a ready store: rows stay copyable for gtest's generator, and each
    // test gets a store with nothing in it.
    std::unique_ptr<engine::FileStore> (*make)();
    std::optional<Texture> (*readBack)(engine::FileStore&, const std::string& path);
};

const StoreCase kStores[] = {
    {"memory", [] { return std::unique_ptr<engine::FileStore>(new engine::MemoryFileStore); },
     [](engine::FileStore& store, const std::string& path) -> std::optional<Texture> {
         // The cast holds because `make` in this same row built the store; pairing it with another
         // row's store would be undefined behaviour.
         auto picture = static_cast<engine::MemoryFileStore&>(store).Picture(path);
         if (!picture) return std::nullopt;
         // Copies the texture out of the shared pointer, so that every row answers with the same
         // type as the decoder.
         return *picture;
     }},
    {"disk", [] { return std::unique_ptr<engine::FileStore>(new engine::DiskFileStore); },
     [](engine::FileStore&, const std::string& path) { return engine::LoadImageFile(path, {}); }},
    {"diskInTheBackground",
     [] { return std::unique_ptr<engine::FileStore>(new engine::DiskFileStore(engine::DiskFileStore::Writes::InBackground)); },
     [](engine::FileStore& store, const std::string& path) {
         // The write may still be under way on the writer's thread. Without this wait the decoder
         // could find no file, or the earlier picture.
         static_cast<engine::DiskFileStore&>(store).Finish();
         return engine::LoadImageFile(path, {});
     }},
};

class FileStores : public ::testing::TestWithParam<StoreCase> {
protected:
    // The folder is declared before the store, so it exists first and outlives it, including any
    // writes the store completes while closing.
    FileStores() : folder("files"), store(GetParam().make()) {}
    std::string Path(const char* name) const { return (folder.Path() / name).string(); }
    std::optional<Texture> ReadBack(const char* name) { return GetParam().readBack(*store, Path(name)); }

    TempFolder folder;
    std::unique_ptr<engine::FileStore> store;
    std::vector<std::string> log;
    // Copies each line into a string, since the view need not stay valid after the call.
    engine::LogSink sink = [this](std::string_view line) { log.emplace_back(line); };
};

TEST_P(FileStores, APictureWrittenIsThereWithItsPixelsAndALaterOneReplacesIt) {
    EXPECT_FALSE(store->IsFile(Path("shot.png")));
    ASSERT_TRUE(store->WritePicture(Path("shot.png"), Picture(3, 2, {10, 20, 30, 255}), sink));
    // Asked without waiting for the writer, so the background store must say yes even if it has
    // only accepted the picture so far.
    EXPECT_TRUE(store->IsFile(Path("shot.png")));
    std::optional<Texture> back = ReadBack("shot.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, Texture(3, 2, {10, 20, 30, 255}).pixels);

    // Differs from the first picture in both size and colour, so a leftover 3 x 2 file cannot pass
    // for it.
    ASSERT_TRUE(store->WritePicture(Path("shot.png"), Picture(1, 1, {200, 0, 0, 255}), sink));
    back = ReadBack("shot.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 1) << "the later picture";
    EXPECT_EQ(back->Pixel(0, 0), (engine::Rgba8{200, 0, 0, 255}));
    EXPECT_FALSE(store->IsFile(Path("other.png")));
    EXPECT_TRUE(log.empty());
}

TEST_P(FileStores, NoPictureOrAnEmptyOneIsNotWrittenAndKeepsTheEarlierFile) {
    ASSERT_TRUE(store->WritePicture(Path("shot.png"), Picture(2, 2, {1, 2, 3, 255}), sink));
    EXPECT_FALSE(store->WritePicture(Path("shot.png"), nullptr, sink));
    // A default texture has no size and no pixels. Like the null pointer, it is refused in the
    // call itself, in the background store too.
    EXPECT_FALSE(store->WritePicture(Path("shot.png"), std::make_shared<const Texture>(), sink));
    // One line for each refusal, logged by the time the call returns; the good write before them
    // adds none.
    EXPECT_EQ(log.size(), 2u);
    std::optional<Texture> back = ReadBack("shot.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, FileStores, ::testing::ValuesIn(kStores),
                         [](const ::testing::TestParamInfo<StoreCase>& store) { return std::string(store.param.name); });

TEST(DiskFileStoreInTheBackground, LogsAFailureOnlyWhenAskedAndFinishesItsWritesWhenClosed) {
    TempFolder folder("background");
    // A plain file where the picture's folder would be: that write fails.
    { std::ofstream(folder.Path() / "blocked") << "x"; }
    std::vector<std::string> log;
    engine::LogSink sink = [&log](std::string_view line) { log.emplace_back(line); };
    {
        engine::DiskFileStore store(engine::DiskFileStore::Writes::InBackground);
        // True here means only that the write was accepted: it fails later, on the writer's
        // thread.
        ASSERT_TRUE(store.WritePicture((folder.Path() / "blocked" / "shot.png").string(), Picture(2, 2, {}), sink));
        // Waits until the failure has happened, so that the empty log below proves silence and not
        // merely an unfinished write.
        store.Finish();
        EXPECT_TRUE(log.empty()) << "nothing is logged from the writer's thread";
        // Passes the failure to the sink given with the write, now on the caller's thread, so the
        // plain vector needs no lock.
        store.ReportFinished();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("blocked"), std::string::npos) << log[0];
        store.ReportFinished();
        EXPECT_EQ(log.size(), 1u) << "told once";
        // Pictures for two paths both get there, whatever the writer is doing meanwhile.
        ASSERT_TRUE(store.WritePicture((folder.Path() / "first.png").string(), Picture(3, 3, {1, 1, 1, 255}), sink));
        // No Finish follows: the end of this block destroys the store, which must complete both
        // writes first.
        ASSERT_TRUE(store.WritePicture((folder.Path() / "last.png").string(), Picture(4, 4, {9, 9, 9, 255}), sink));
    }
    std::optional<Texture> first = engine::LoadImageFile(folder.Path() / "first.png", {});
    std::optional<Texture> last = engine::LoadImageFile(folder.Path() / "last.png", {});
    ASSERT_TRUE(first && last) << "closing the store finished the writes";
    // Sizes 3 and 4 tell the files apart, so a picture written to the other's path would show.
    EXPECT_EQ(first->width, 3);
    EXPECT_EQ(last->width, 4);
}

TEST(MemoryFileStore, TouchesNoDisk) {
    TempFolder folder("memory");
    engine::MemoryFileStore store;
    ASSERT_TRUE(store.WritePicture((folder.Path() / "shot.png").string(), Picture(2, 2, {}), {}));
    EXPECT_TRUE(store.IsFile((folder.Path() / "shot.png").string()));
    EXPECT_TRUE(fs::is_empty(folder.Path()));
}

// The page keeps a death's picture on the GPU: the store holds it by its size until a share
// reads its pixels back.
TEST(MemoryFileStore, KeepsAPictureHeldOnTheGpuWithoutItsPixels) {
    engine::MemoryFileStore store;
    auto onGpu = std::make_shared<Texture>();
    // Has a size of 4 x 2 but no pixels, unlike the empty texture refused earlier, so it is the
    // size that makes a picture acceptable here.
    onGpu->width = 4;
    onGpu->height = 2;
    ASSERT_TRUE(store.WritePicture("shot.png", onGpu, {}));
    // Compares pointers: the store shares the caller's texture rather than copying it, so pixels
    // filled in later would be seen through it.
    EXPECT_EQ(store.Picture("shot.png"), onGpu);
}

}  // namespace
}  // namespace hop::testing
