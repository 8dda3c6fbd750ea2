// Textures in memory: masks, and pixels let go once the GPU holds them and painted again.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/texture.h"

namespace hop::testing {
namespace {

using engine::Rgba8;
using engine::Texture;

// Each case sheds a 3 by 2 texture and asks for it back; the byte count the repaint returns
// decides whether the pixels are restored.
TEST(Texture, ShedPixelsComeBackOnlyFromARepaintOfTheRightSize) {
    enum class Repaint { None, Same, WrongSize };
    struct Case {
        const char* name;
        Repaint repaint;
        bool keptAfterShed;  // the pixels stay in memory
        bool restored;       // they can be had again
    } cases[] = {
        {"no repaint: the pixels stay", Repaint::None, true, true},
        {"a repaint: they go and come back", Repaint::Same, false, true},
        {"a repaint of the wrong size: they go for good", Repaint::WrongSize, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture t(3, 2, {10, 20, 30, 255});
        // One pixel differs from the fill, so a texture merely filled again with its first colour
        // would not pass for the restored one.
        t.SetPixel(2, 1, {200, 100, 50, 128});
        const std::vector<std::uint8_t> painted = t.pixels;
        int repaints = 0;
        if (c.repaint == Repaint::Same) t.repaint = [&] {
            ++repaints;
            return painted;
        };
        if (c.repaint == Repaint::WrongSize) t.repaint = [&] {
            ++repaints;
            // Four bytes make one RGBA pixel, while 3 by 2 needs 24.
            return std::vector<std::uint8_t>(4);
        };

        t.ShedPixels();
        EXPECT_EQ(t.HasPixels(), c.keptAfterShed);
        // This must come before RestorePixels: a wrong size only shows once the repaint has run,
        // and Valid then turns false.
        EXPECT_TRUE(t.Valid()) << "shed pixels that a repaint promises still make a texture";
        EXPECT_EQ(t.RestorePixels(), c.restored);
        EXPECT_EQ(t.HasPixels(), c.restored);
        EXPECT_EQ(t.Valid(), c.restored);
        if (c.restored) {
            EXPECT_EQ(t.pixels, painted);
            EXPECT_EQ(t.Pixel(2, 1), (Rgba8{200, 100, 50, 128}));
        } else {
            EXPECT_EQ(t.Pixel(2, 1), (Rgba8{0, 0, 0, 0})) << "nothing to read: clear, not a crash";
            EXPECT_FALSE(t.RestorePixels()) << "and not painted again";
        }
        // One call at most, even though the failed case reads a pixel and asks for a restore again
        // after the first attempt.
        EXPECT_EQ(repaints, c.repaint == Repaint::None ? 0 : 1);
    }
}

// No RestorePixels here: the first Pixel call runs the repaint, and the other three read what it
// brought back.
TEST(Texture, ReadingAShedPixelPaintsThePictureOnce) {
    Texture t(4, 4, {1, 2, 3, 4});
    const std::vector<std::uint8_t> painted = t.pixels;
    int repaints = 0;
    t.repaint = [&] {
        ++repaints;
        return painted;
    };
    t.ShedPixels();
    for (int x = 0; x < 4; ++x) EXPECT_EQ(t.Pixel(x, 3), (Rgba8{1, 2, 3, 4}));
    EXPECT_EQ(repaints, 1);
}

TEST(Texture, AMaskHoldsOneByteAPixelAndReadsAsWhiteWithItsAlpha) {
    Texture mask = Texture::Mask(3, 2);
    EXPECT_EQ(mask.format, engine::PixelFormat::Mask8);
    EXPECT_EQ(mask.pixels.size(), 6u);
    EXPECT_TRUE(mask.Valid());
    EXPECT_EQ(mask.Pixel(0, 0), (Rgba8{255, 255, 255, 0}));
    mask.SetPixel(1, 1, {0, 0, 0, 77});  // only the alpha is kept
    // Rows follow one another, so x 1, y 1 in a mask 3 wide is byte 1 * 3 + 1 = 4.
    EXPECT_EQ(mask.pixels[4], 77);
    EXPECT_EQ(mask.Pixel(1, 1), (Rgba8{255, 255, 255, 77}));
    // A width of zero leaves no pixels, so the mask is not valid.
    EXPECT_FALSE(Texture::Mask(0, 4).Valid());
}

}  // namespace
}  // namespace hop::testing
