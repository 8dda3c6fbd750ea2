/*
 * Follows a screenshot from request to file, then tests the image codec and file writing beneath
 * it. CreateScreenshot sets the path at once, but the file appears only with the next Step, so the
 * world tests step before they read it. The picture takes the screen's size and the main camera's
 * background colour, or black without that camera. The codec tests work directly on bytes,
 * textures and files in temporary folders, and check failures by result and often by log line or
 * reason as well.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/file_io.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/platform/services.h"
#include "engine/render/camera.h"
#include "engine/render/image_codec.h"
#include "services/share_manager.h"
#include "services_fixture.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace hop::testing {
namespace {

namespace fs = std::filesystem;
using engine::Rgba8;
using engine::Texture;
using MarquilGames::ShareManager;

std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
    // A file that cannot be opened gives an empty vector, because the stream iterator is at its
    // end from the start. Callers must check the size before they index.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// Every pixel of the image is `expected`.
::testing::AssertionResult AllPixels(const Texture& t, Rgba8 expected, int tolerance = 0) {
    // Stops at the first pixel that is off and names it. An image without pixels passes, so this
    // proves nothing about size.
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            Rgba8 p = t.Pixel(x, y);
            // The tolerance holds for each channel on its own: with 6, an expected 200 accepts 194
            // but not 193.
            auto off = [&](std::uint8_t a, std::uint8_t b) { return std::abs(int(a) - int(b)) > tolerance; };
            if (off(p.r, expected.r) || off(p.g, expected.g) || off(p.b, expected.b) || off(p.a, expected.a)) {
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(p.r) << ","
                                                     << int(p.g) << "," << int(p.b) << "," << int(p.a);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Copies the text, since a string_view owns nothing and its characters may be gone once the call
// returns.
void Collect(std::vector<std::string>& into, std::string_view line) { into.emplace_back(line); }

// --- the screenshot through the world -------------------------------------------------------

class ServicesScreenshot : public ::testing::Test {
protected:
    ServicesScreenshot() : folder("shot"), w(folder.Path()) {
        engine::InstallPlatform(w.world, headless);
        // Width and height differ, so a picture with the two swapped fails the size checks.
        w.world.Screen().width = 48;
        w.world.Screen().height = 80;
        engine::SceneObject* cam = w.world.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        camera->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
        share = w.world.CreateObject("ShareManager")->AddComponent<ShareManager>();
        w.Step();
    }
    fs::path Shot() const { return folder.Path() / "screenshot.png"; }
    std::optional<Texture> LoadShot() {
        std::vector<std::string> lines;
        // The log lines are dropped with the local vector, so a failed load shows only as an empty
        // optional.
        return engine::LoadImageFile(Shot(), [&](std::string_view l) { Collect(lines, l); });
    }

    // Members are built in this order and destroyed in reverse. The world needs the folder's path
    // when it is made, and it goes away before the platform and the folder do.
    TempFolder folder;
    engine::HeadlessPlatform headless;
    ServicesWorld w;
    engine::Camera* camera = nullptr;
    ShareManager* share = nullptr;
};

TEST_F(ServicesScreenshot, IsWrittenAfterTheFrameAsAPngOfTheClearColour) {
    EXPECT_TRUE(share->ScreenshotPath().empty());
    share->CreateScreenshot();
    EXPECT_EQ(share->ScreenshotPath(), Shot().string());
    EXPECT_FALSE(fs::exists(Shot()));  // not before the frame is drawn

    w.Step();
    std::vector<std::uint8_t> bytes = ReadBytes(Shot());
    // Guards the indexing below, as a missing file reads as no bytes. The letters are checked in
    // the raw bytes because DecodeImage takes JPEG too, so decoding alone would not prove the
    // format.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes[1], 'P');
    EXPECT_EQ(bytes[2], 'N');
    EXPECT_EQ(bytes[3], 'G');
    std::optional<Texture> shot = engine::DecodeImage(bytes);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 48);
    EXPECT_EQ(shot->height, 80);
    // The clear colour scaled to bytes: 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.6 * 255 = 153.
    EXPECT_TRUE(AllPixels(*shot, Rgba8{51, 102, 153, 255}));
}

TEST_F(ServicesScreenshot, SecondDeathReplacesTheFirstPictureAndLeavesOneFile) {
    share->CreateScreenshot();
    w.Step();
    ASSERT_TRUE(fs::exists(Shot()));

    camera->backgroundColor = {1, 0, 0, 0.5f};  // a screen is opaque whatever the clear alpha
    // Both the size and the colour change, so the first picture left in place could not pass for
    // the second.
    w.world.Screen().width = 30;
    w.world.Screen().height = 20;
    share->CreateScreenshot();
    w.Step();

    std::optional<Texture> shot = LoadShot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 30);
    EXPECT_EQ(shot->height, 20);
    EXPECT_TRUE(AllPixels(*shot, Rgba8{255, 0, 0, 255}));
    std::vector<fs::path> files;
    // Lists the whole folder, which would reveal a leftover temporary file as well as a second
    // picture.
    for (const auto& e : fs::directory_iterator(folder.Path())) files.push_back(e.path().filename());
    EXPECT_EQ(files, std::vector<fs::path>{"screenshot.png"});
}

TEST_F(ServicesScreenshot, PictureKeepsItsOwnSizeWhenTheScreenChanges) {
    share->CreateScreenshot();
    w.Step();
    // No capture follows this resize, so the file must still hold the 48 by 80 picture.
    w.world.Screen().width = 1080;
    w.world.Screen().height = 1920;
    std::optional<Texture> shot = LoadShot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 48);
    EXPECT_EQ(shot->height, 80);
}

TEST_F(ServicesScreenshot, WithoutAMainCameraTheFrameIsBlack) {
    // The camera still exists but its object is inactive, which has to count as having no main
    // camera. The result is opaque black, not the camera's colour.
    camera->Object().SetActive(false);
    share->CreateScreenshot();
    w.Step();
    std::optional<Texture> shot = LoadShot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(AllPixels(*shot, Rgba8{0, 0, 0, 255}));
}

TEST_F(ServicesScreenshot, SecondShareManagerIsDestroyedAtOnceAndTheFirstKeepsItsPath) {
    share->CreateScreenshot();
    const std::string path = share->ScreenshotPath();
    engine::SceneObject* later = w.world.CreateObject("ShareManager");
    later->AddComponent<ShareManager>();
    // No step has run since AddComponent, so the duplicate must already be marked destroyed when
    // that call returns.
    EXPECT_TRUE(later->IsDestroyed());
    EXPECT_EQ(ShareManager::Instance, share);
    EXPECT_TRUE(share->Object().IsPersistent());
    EXPECT_EQ(share->ScreenshotPath(), path);
}

TEST_F(ServicesScreenshot, ToolCallTakesAScreenshot) {
    // Reaches the method by its name; the file still needs the step. The name Share is expected to
    // be refused with false.
    EXPECT_TRUE(share->Call("CreateScreenshot", engine::CallArgs()));
    w.Step();
    EXPECT_TRUE(fs::exists(Shot()));
    EXPECT_FALSE(share->Call("Share", engine::CallArgs()));
}

TEST_F(ServicesScreenshot, EmptyNameTakesNoScreenshotAndSaysSo) {
    share->screenshotName.clear();
    // Discards earlier entries so that the count below covers this request alone.
    w.Logs();
    share->CreateScreenshot();
    w.Step();
    EXPECT_TRUE(share->ScreenshotPath().empty());
    EXPECT_EQ(w.LogsWith(MarquilGames::share_log::kScreenshotUnnamed).size(), 1u);
    EXPECT_TRUE(fs::is_empty(folder.Path()));
}

// --- the codec ------------------------------------------------------------------------------

TEST(ServicesImageCodec, PngRoundTripKeepsSizeAndEveryPixel) {
    Texture t(5, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Values vary with x and y, so moved or swapped pixels show up. The largest products
            // are 4 * 50 = 200 and 2 * 100 = 200, which fit a byte. Alpha runs from 255 down to
            // 251, so a codec that forces it to opaque fails.
            t.SetPixel(x, y, {std::uint8_t(x * 50), std::uint8_t(y * 100), std::uint8_t(x + y), std::uint8_t(255 - x)});
        }
    }
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(engine::EncodePng(t, png));
    std::optional<Texture> back = engine::DecodeImage(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 5);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->pixels, t.pixels);
}

TEST(ServicesImageCodec, JpegDecodesAtItsOwnSize) {
    const int width = 24;
    const int height = 10;
    std::vector<std::uint8_t> rgb;
    // Three bytes per pixel, 720 in all, with no alpha. The decoder has to supply the 255 expected
    // below.
    for (int i = 0; i < width * height; ++i) rgb.insert(rgb.end(), {200, 60, 30});
    std::vector<std::uint8_t> jpeg;
    // The writer may hand over its output in several pieces, so each is added at the end. The
    // lambda captures nothing, which lets it convert to the plain function pointer the library
    // takes; the vector travels through context instead.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    };
    ASSERT_TRUE(stbi_write_jpg_to_func(append, &jpeg, width, height, 3, rgb.data(), 95));

    std::optional<Texture> t = engine::DecodeImage(jpeg);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, width);
    EXPECT_EQ(t->height, height);
    EXPECT_TRUE(AllPixels(*t, Rgba8{200, 60, 30, 255}, 6));  // lossy, but a flat colour stays close
}

TEST(ServicesImageCodec, BytesThatAreNoImageDoNotDecode) {
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(engine::EncodePng(Texture(16, 16, {9, 9, 9, 255}), png));
    std::vector<std::uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    std::vector<std::uint8_t> signatureOnly(png.begin(), png.begin() + 8);
    std::vector<std::uint8_t> damaged = png;
    // The first 33 bytes are the 8-byte PNG signature and the 25-byte header chunk. They stay
    // intact, so the size is still readable and the damage starts in the chunks after it. XOR with
    // a nonzero value changes each byte it touches.
    for (std::size_t i = 33; i < damaged.size(); ++i) damaged[i] = std::uint8_t(damaged[i] ^ 0x5a);
    const std::string text = "screenshot.png";

    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {text.begin(), text.end()}},
        {"truncated", truncated},
        {"signature only", signatureOnly},
        {"damaged data", damaged},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so a reason left by an earlier one cannot satisfy the check.
        std::string why;
        EXPECT_FALSE(engine::DecodeImage(c.bytes, why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

TEST(ServicesImageCodec, EmptyOrMalformedTextureIsNotEncoded) {
    // Starts with content to show that a failed encode empties the output instead of leaving old
    // bytes in it.
    std::vector<std::uint8_t> out{1, 2, 3};
    EXPECT_FALSE(engine::EncodePng(Texture(), out));
    EXPECT_TRUE(out.empty());
    Texture shortPixels(4, 4);
    // Leaves 15 pixels where 4 * 4 = 16 are declared. Encoding by width and height alone would
    // read past the end.
    shortPixels.pixels.pop_back();
    EXPECT_FALSE(engine::EncodePng(shortPixels, out));
}

TEST(ServicesImageCodec, LoadImageFileLogsAndGivesNothingForMissingOrCorruptFiles) {
    TempFolder folder("load");
    const fs::path corrupt = folder.Path() / "corrupt.png";
    // Opens like a PNG but breaks off from the signature after four bytes. The file can be read,
    // so the failure comes from decoding.
    WriteBytes(corrupt, {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5});

    const struct {
        fs::path file;
        engine::LogCode says;
    } cases[] = {
        {folder.Path() / "missing.png", engine::image_log::kMissing},
        {corrupt, engine::image_log::kUndecodable},
        {folder.Path(), engine::image_log::kReadFailed},  // a folder, not a file
    };
    for (const auto& c : cases) {
        std::vector<engine::LogEntry> lines;
        EXPECT_FALSE(engine::LoadImageFile(c.file, [&](engine::LogCode code, std::string_view l) {
            lines.push_back({code, std::string(l)});
        })) << c.file;
        // One failure must log exactly one line. The size is asserted first because the checks
        // below index it.
        ASSERT_EQ(lines.size(), 1u) << c.file;
        EXPECT_EQ(lines[0].code, c.says) << lines[0];
        // The message has to name the path, so a reader of the log can tell which file failed.
        EXPECT_NE(lines[0].text.find(c.file.string()), std::string::npos) << lines[0];
    }
}

TEST(ServicesImageCodec, FailedWriteKeepsThePreviousPictureAndLeavesNoTempFile) {
    TempFolder folder("write");
    const fs::path file = folder.Path() / "screenshot.png";
    std::vector<std::string> lines;
    auto log = [&](std::string_view l) { Collect(lines, l); };
    ASSERT_TRUE(engine::WritePngAtomically(Texture(4, 4, {1, 2, 3, 255}), file, log));
    const std::vector<std::uint8_t> before = ReadBytes(file);

    // An empty texture cannot be encoded, so this fails while a good picture is already in place,
    // and that picture must keep its bytes.
    EXPECT_FALSE(engine::WritePngAtomically(Texture(), file, log));
    EXPECT_EQ(ReadBytes(file), before);
    // The list was not cleared after the successful write, so the total of 1 covers both calls.
    EXPECT_EQ(lines.size(), 1u);

    // The rename cannot replace a folder with a file.
    const fs::path blocked = folder.Path() / "blocked.png";
    fs::create_directory(blocked);
    fs::create_directory(blocked / "inside");
    lines.clear();
    // The texture itself is valid, so this attempt gets as far as the rename. The temporary file
    // exists by then and has to be removed on failure.
    EXPECT_FALSE(engine::WritePngAtomically(Texture(4, 4), blocked, log));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("rename"), std::string::npos) << lines[0];
    EXPECT_FALSE(fs::exists(folder.Path() / "blocked.png.tmp"));
}

TEST(ServicesImageCodec, WriteMakesMissingFolders) {
    TempFolder folder("mkdir");
    // Neither a nor b exists yet, so more than one level of folders has to be made.
    const fs::path file = folder.Path() / "a" / "b" / "shot.png";
    EXPECT_TRUE(engine::WritePngAtomically(Texture(2, 2, {7, 7, 7, 255}), file, {}));
    std::optional<Texture> back = engine::LoadImageFile(file, {});
    ASSERT_TRUE(back);
    EXPECT_TRUE(AllPixels(*back, Rgba8{7, 7, 7, 255}));
}

TEST(ServicesImageCodec, LinksPlantedWhereThePictureAndTheLogGoAreNeverFollowed) {
    TempFolder folder("links");
    const fs::path victim = folder.Path() / "victim.txt";
    WriteBytes(victim, {'k', 'e', 'e', 'p'});
    // The picture's temporary file, and the analytics log, each a link to the victim.
    fs::create_symlink(victim, folder.Path() / "shot.png.tmp");
    fs::create_symlink(victim, folder.Path() / "analytics.jsonl");
    // The write must succeed although a link already holds the temporary name, so that link has to
    // be replaced and not written through. The append below is expected to fail instead.
    EXPECT_TRUE(engine::WritePngAtomically(Texture(2, 2, {7, 7, 7, 255}), folder.Path() / "shot.png", {}));
    EXPECT_TRUE(engine::LoadImageFile(folder.Path() / "shot.png", {}));
    EXPECT_FALSE(engine::AppendToFile(folder.Path() / "analytics.jsonl", "{\"event\":\"x\"}\n"));
    // Comparing the bytes shows that neither call changed the file behind the links.
    EXPECT_EQ(ReadBytes(victim), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
}

TEST(ServicesHeadlessCapture, ScreenOfNoSizeIsNotCapturedAndSaysSo) {
    TempFolder folder("nosize");
    ServicesWorld w(folder.Path());
    // Only the width is set to zero; one empty dimension is enough to skip the capture.
    w.world.Screen().width = 0;
    EXPECT_FALSE(engine::CaptureClearFrame(w.world));
    // Filtering by code keeps other entries logged since the world was made out of the count.
    EXPECT_EQ(w.LogsWith(engine::platform_log::kCaptureSkipped).size(), 1u);
}

}  // namespace
}  // namespace hop::testing
