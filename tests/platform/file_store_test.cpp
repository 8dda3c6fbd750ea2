// The app's file stores: the browser's in memory (a picture becomes a PNG only when read)
// against the desktop's on disk, through the same calls.
#include <gtest/gtest.h>

#include <filesystem>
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

std::shared_ptr<const Texture> Picture(int w, int h, engine::Rgba8 fill) {
    return std::make_shared<const Texture>(w, h, fill);
}

struct StoreCase {
    const char* name;
    std::unique_ptr<engine::FileStore> (*make)();
};

class FileStores : public ::testing::TestWithParam<StoreCase> {
protected:
    FileStores() : folder("files"), store(GetParam().make()) {}
    std::string Path(const char* name) const { return (folder.Path() / name).string(); }

    TempFolder folder;
    std::unique_ptr<engine::FileStore> store;
    std::vector<std::string> log;
    engine::LogSink sink = [this](std::string_view line) { log.emplace_back(line); };
};

TEST_P(FileStores, APictureWrittenReadsBackAsThePngOfItsPixelsAndALaterOneReplacesIt) {
    EXPECT_FALSE(store->IsFile(Path("shot.png")));
    EXPECT_FALSE(store->Read(Path("shot.png"), 1 << 20));
    ASSERT_TRUE(store->WritePicture(Path("shot.png"), Picture(3, 2, {10, 20, 30, 255}), sink));
    EXPECT_TRUE(store->IsFile(Path("shot.png")));
    auto bytes = store->Read(Path("shot.png"), 1 << 20);
    ASSERT_TRUE(bytes);
    std::optional<Texture> back = engine::DecodeImage(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, Texture(3, 2, {10, 20, 30, 255}).pixels);

    ASSERT_TRUE(store->WritePicture(Path("shot.png"), Picture(1, 1, {200, 0, 0, 255}), sink));
    back = engine::DecodeImage(*store->Read(Path("shot.png"), 1 << 20));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 1) << "the later picture, not the first one's PNG";
    EXPECT_EQ(back->Pixel(0, 0), (engine::Rgba8{200, 0, 0, 255}));
    EXPECT_FALSE(store->Read(Path("shot.png"), bytes->size() / 100)) << "larger than the reader takes";
    EXPECT_TRUE(log.empty());
}

TEST_P(FileStores, NoPictureOrAnEmptyOneIsNotWrittenAndKeepsTheEarlierFile) {
    ASSERT_TRUE(store->WritePicture(Path("shot.png"), Picture(2, 2, {1, 2, 3, 255}), sink));
    EXPECT_FALSE(store->WritePicture(Path("shot.png"), nullptr, sink));
    EXPECT_FALSE(store->WritePicture(Path("shot.png"), std::make_shared<const Texture>(), sink));
    EXPECT_EQ(log.size(), 2u);
    std::optional<Texture> back = engine::DecodeImage(*store->Read(Path("shot.png"), 1 << 20));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, FileStores,
    ::testing::Values(StoreCase{"memory", [] { return std::unique_ptr<engine::FileStore>(new engine::MemoryFileStore); }},
                      StoreCase{"disk", [] { return std::unique_ptr<engine::FileStore>(new engine::DiskFileStore); }}),
    [](const ::testing::TestParamInfo<StoreCase>& store) { return std::string(store.param.name); });

TEST(MemoryFileStore, TouchesNoDisk) {
    TempFolder folder("memory");
    engine::MemoryFileStore store;
    ASSERT_TRUE(store.WritePicture((folder.Path() / "shot.png").string(), Picture(2, 2, {}), {}));
    ASSERT_TRUE(store.Read((folder.Path() / "shot.png").string(), 1 << 20));
    EXPECT_TRUE(fs::is_empty(folder.Path()));
}

}  // namespace
}  // namespace hop::testing
