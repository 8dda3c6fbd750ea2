// The painted backgrounds and tile colours of every song.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "content/background_art.h"
#include "content/song_catalogue.h"
#include "engine/render/image_codec.h"
#include "tests/themes/contact_sheet.h"

namespace hop::testing {
namespace {

// Averages over a picture's pixels, with each channel scaled to 0..1. `mean` is in r, g, b order.
struct Stats {
    float mean[3] = {};
    float spread = 0;  // standard deviation of the brightness
};

// Weights the stored bytes as they are, without undoing the sRGB curve, which is enough for
// judging spread. The weights add up to 1, so white gives 1. Contrast needs linear light and goes
// through RelativeLuminance instead.
float Brightness(engine::Rgba8 p) { return (0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b) / 255.0f; }

/// Of the rows from `fromRow` (a fraction of the height) down.
Stats Measure(const engine::Texture& t, float fromRow = 0) {
    Stats s;
    double sum = 0, sumSq = 0, n = 0;
    double channels[3] = {};
    // The first row is rounded down: 0.4 of 80 rows starts at row 32 and measures 48 rows.
    // `fromRow` has to leave at least one row, or `n` stays 0 and the divisions below give NaN.
    for (int y = static_cast<int>(fromRow * static_cast<float>(t.height)); y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            const engine::Rgba8 p = t.Pixel(x, y);
            const double b = Brightness(p);
            sum += b, sumSq += b * b, n += 1;
            channels[0] += p.r / 255.0, channels[1] += p.g / 255.0, channels[2] += p.b / 255.0;
        }
    }
    for (int c = 0; c < 3; ++c) s.mean[c] = static_cast<float>(channels[c] / n);
    // Variance as the mean of the squares less the square of the mean. On a flat picture rounding
    // can push that slightly below zero, and the clamp keeps the root from turning into NaN.
    s.spread = static_cast<float>(std::sqrt(std::max(0.0, sumSq / n - (sum / n) * (sum / n))));
    return s;
}

// Takes sRGB channels in 0..1 and undoes their curve before weighting them, so that the result can
// go into a contrast ratio.
float RelativeLuminance(const float rgb[3]) {
    auto lin = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(rgb[0]) + 0.7152f * lin(rgb[1]) + 0.0722f * lin(rgb[2]);
}

// Small pictures keep this quick; the art is painted by fractions of the size, so it holds.
constexpr int kW = 45, kH = 80;

TEST(BackgroundArt, EverySongHasThreeDistinctPicturesWithDetail) {
    for (int song = 0; song < content::kSongCount; ++song) {
        std::vector<engine::Texture> layers;
        for (int layer = 0; layer < 3; ++layer) {
            layers.push_back(content::PaintBackground(song, layer, kW, kH));
            const engine::Texture& t = layers.back();
            // An assertion that ends the test here, because an empty picture would leave Measure
            // with nothing to divide by.
            ASSERT_TRUE(t.Valid());
            const Stats s = Measure(t);
            // Not a flat fill, not a black or white placeholder, not a dull grey.
            EXPECT_GT(s.spread, 0.04f) << "song " << song << " layer " << layer;
            const float brightness = (s.mean[0] + s.mean[1] + s.mean[2]) / 3;
            EXPECT_GT(brightness, 0.2f) << "song " << song << " layer " << layer;
            EXPECT_LT(brightness, 0.95f) << "song " << song << " layer " << layer;
            // The gap between the strongest and weakest channel mean. Means of 0.50, 0.47 and 0.48
            // give 0.03 and count as grey, even if single pixels are colourful.
            const float chroma = *std::max_element(s.mean, s.mean + 3) - *std::min_element(s.mean, s.mean + 3);
            EXPECT_GT(chroma, 0.05f) << "song " << song << " layer " << layer << " is grey";
        }
        EXPECT_NE(layers[0].pixels, layers[1].pixels) << song;
        EXPECT_NE(layers[1].pixels, layers[2].pixels) << song;
    }
}

TEST(BackgroundArt, SongsOfOneGenreDoNotShareAPicture) {
    const auto& songs = content::Songs();
    for (int a = 0; a < content::kSongCount; ++a) {
        // Starting at `a + 1` compares each pair once and never a song with itself.
        for (int b = a + 1; b < content::kSongCount; ++b) {
            if (songs[static_cast<std::size_t>(a)].genre != songs[static_cast<std::size_t>(b)].genre) continue;
            EXPECT_NE(content::PaintBackground(a, 0, kW, kH).pixels, content::PaintBackground(b, 0, kW, kH).pixels)
                << a << " and " << b;
        }
    }
}

TEST(BackgroundArt, PaintingIsRepeatable) {
    // Two separate calls must agree on every pixel, so the painter can't draw on a clock or on
    // random state carried over between calls.
    EXPECT_EQ(content::PaintBackground(5, 2, kW, kH).pixels, content::PaintBackground(5, 2, kW, kH).pixels);
}

TEST(BackgroundArt, TileColoursStandOutFromThePictureBehindTheTrack) {
    for (int song = 0; song < content::kSongCount; ++song) {
        const auto tiles = content::ThemeTileColors(song);
        for (int layer = 0; layer < 3; ++layer) {
            const engine::Color c = tiles[static_cast<std::size_t>(layer)];
            // The contrast below uses the tile's colour channels alone, which describes what is
            // seen only when nothing shines through.
            EXPECT_EQ(c.a, 1.0f);
            // Behind the track: the lower part of the view.
            const Stats behind = Measure(content::PaintBackground(song, layer, kW, kH), 0.4f);
            const float tile[3] = {c.r, c.g, c.b};
            const float lt = RelativeLuminance(tile), lb = RelativeLuminance(behind.mean);
            // Lighter over darker, so the ratio is at least 1 whichever side is brighter.
            // Luminances 0.5 and 0.2 give 0.55 / 0.25 = 2.2 and pass; 0.3 and 0.2 give 1.4, and
            // the colour distance has to decide.
            const float contrast = (std::max(lt, lb) + 0.05f) / (std::min(lt, lb) + 0.05f);
            // Sums the three channel differences, so it ranges from 0 to 3. A tile of 0.9, 0.2,
            // 0.3 on a mean of 0.4, 0.5, 0.6 is 1.1 away.
            float colourDistance = 0;
            for (int i = 0; i < 3; ++i) colourDistance += std::fabs(tile[i] - behind.mean[i]);
            // Apart in brightness, or at least clearly apart in colour.
            EXPECT_TRUE(contrast >= 1.6f || colourDistance >= 0.9f)
                << "song " << song << " layer " << layer << ": contrast " << contrast << ", distance " << colourDistance;
        }
    }
}

// HOP_CONTACT_SHEET=path writes a sheet to look at: the first eight songs, or those listed
// in HOP_CONTACT_SONGS ("3,7,12") at full size.
TEST(BackgroundArt, ContactSheet) {
    const char* out = std::getenv("HOP_CONTACT_SHEET");
    if (!out) GTEST_SKIP() << "set HOP_CONTACT_SHEET to a .png path to write the sheet";
    std::vector<int> songs;
    for (const char* p = std::getenv("HOP_CONTACT_SONGS"); p && *p;) {
        char* end = nullptr;
        songs.push_back(static_cast<int>(std::strtol(p, &end, 10)));
        p = *end == ',' ? end + 1 : end;
        // No comma was skipped and text remains, as in "3 7", so parsing stops with what it has.
        // Without this, text that isn't a number would be read at the same place forever.
        if (end == p && *p) break;
    }
    const bool full = !songs.empty();
    // An unset or empty list ends up here and gets the small thumbnails.
    if (!full) songs = {0, 1, 2, 3, 4, 5, 6, 7};
    const engine::Texture sheet = full ? ContactSheet(songs, content::kBackgroundWidth, content::kBackgroundHeight)
                                       : ContactSheet(songs, 180, 320);
    // The writer's message becomes a test failure, so the reason shows beside the failed result.
    EXPECT_TRUE(engine::WritePngAtomically(sheet, out, [](std::string_view line) { ADD_FAILURE() << line; }));
}

}  // namespace
}  // namespace hop::testing
