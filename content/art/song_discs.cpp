/*
 * Turns a song's number, genre and key into the picture of a spinning record. DiscLookOf works out
 * colours and pattern, and PaintDisc lays them down as layered signed-distance shapes, back to
 * front. Each recipe carries its own copy of the look, so the atlas code can paint a disc at once,
 * in slices, or again after the pixels were dropped. The full atlas and the splash atlas share
 * this path and differ only in which songs they hold.
 */
#include "content/art/song_discs.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/art/sdf.h"

namespace hop::content::art {

using engine::Color;
using engine::Vec2;
namespace d = sdf;

namespace {

// Side of a disc's cell in pixels. The cell spans 2 units, so one pixel is 1/128 of a unit and a
// slice of 4096 pixels covers 16 rows.
constexpr int kDisc = 256;

/// Hue in degrees, saturation and value in [0, 1].
Color Hsv(float hueDeg, float s, float v) {
    // Wraps any hue, negative ones too, into [0, 360) and counts it in sixths of the circle: -20
    // becomes 340, then 5.67.
    const float h = (hueDeg - 360.0f * std::floor(hueDeg / 360.0f)) / 60.0f;
    // c is the spread between strongest and weakest channel, x the middle channel, m the weakest.
    // For hue -20, s 0.18, v 1: c = 0.18, x = 0.06, m = 0.82, giving (1, 0.82, 0.88).
    const float c = v * s, x = c * (1 - std::fabs(std::fmod(h, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    if (h < 1) r = c, g = x;
    else if (h < 2) r = x, g = c;
    else if (h < 3) g = c, b = x;
    else if (h < 4) g = x, b = c;
    else if (h < 5) r = x, b = c;
    else r = c, b = x;
    return {r + m, g + m, b + m, 1};
}

// Base hue in degrees. A value outside the cases ends at 0, red, so a new genre needs a case here
// and in GenreMotif.
float GenreHue(Genre g) {
    switch (g) {
        case Genre::Pop: return 335;
        case Genre::Edm: return 188;
        case Genre::Rock: return 14;
        case Genre::Dance: return 272;
    }
    return 0;
}

// The numbers are the cases of PaintDisc's switch; 3 is drawn by its default branch.
int GenreMotif(Genre g) {
    switch (g) {
        case Genre::Pop: return 0;
        case Genre::Edm: return 1;
        case Genre::Rock: return 2;
        case Genre::Dance: return 3;
    }
    return 0;
}

// Later layers cover earlier ones, so the order of the fills matters: shadow, vinyl, accent rings,
// label, motifs, then the rings round the hole.
void PaintDisc(SpritePainter& p, const DiscLook& look) {
    constexpr float kOuter = 0.96f, kLabel = 0.44f, kHole = 0.065f;
    auto vinyl = [](Vec2 q) { return d::Subtract(d::Circle(q, {0, 0}, kOuter), d::Circle(q, {0, 0}, kHole)); };
    // A soft shadow, the black vinyl with fine grooves and two sheens that catch the light.
    p.FillShaded([](Vec2 q) { return d::Subtract(d::Circle(q, {0, -0.02f}, kOuter), d::Circle(q, {0, 0}, kHole + 0.02f)); },
                 [](Vec2) { return Color{0.04f, 0.02f, 0.1f, 0.35f}; }, 0.05f);
    p.FillShaded(vinyl, [&](Vec2 q) {
        const float r = d::Length(q);
        // One groove every 2 pi / 150 = 0.042 units, a little over 5 pixels in a 256 pixel cell; a
        // much higher factor would alias.
        const float groove = 0.5f + 0.5f * std::sin(r * 150.0f);
        // Light along one diagonal, on both sides of the hole: |cos| of the angle to it, sharpened.
        const float c = r > 1e-4f ? std::fabs(q.x * 0.6967f + q.y * 0.7174f) / r : 0.0f;
        // Cubed below to the 24th power, which narrows the sheen: 10 degrees off the diagonal
        // leaves 0.69 of it, 30 degrees only 0.03.
        const float c8 = c * c * c * c * c * c * c * c;
        // The sheen starts from nothing at the label's edge and is full a third of a unit further
        // out, at r = 0.77.
        const float sheen = c8 * c8 * c8 * std::clamp((r - kLabel) * 3, 0.0f, 1.0f);
        const float base = 0.09f + 0.025f * groove + 0.22f * sheen;
        return Color{base * 0.95f, base * 0.92f, base * 1.1f + 0.01f, 1};
    });
    // A thin ring of the song's accent near the rim and another round the label.
    p.Fill([](Vec2 q) { return d::Ring(q, {0, 0}, kOuter - 0.05f, 0.012f); }, look.accent);
    p.Fill([](Vec2 q) { return d::Ring(q, {0, 0}, kLabel + 0.07f, 0.01f); }, {look.accent.r, look.accent.g, look.accent.b, 0.7f});
    // The label: a two-colour gradient with the genre's motif round it.
    auto label = [](Vec2 q) { return d::Subtract(d::Circle(q, {0, 0}, kLabel), d::Circle(q, {0, 0}, kHole)); };
    p.FillShaded(label, [&](Vec2 q) {
        // 0 at the label's top edge (y = 0.44), 0.5 at the hole, 1 at the bottom edge.
        const float t = std::clamp(0.5f - q.y / (2 * kLabel), 0.0f, 1.0f);
        return engine::Lerp(look.labelTop, look.labelBottom, t);
    });
    // About midway between the white ring at 0.15 and the label's edge at 0.44, so the motifs
    // touch neither.
    const float ringRadius = 0.29f;
    for (int i = 0; i < look.count; ++i) {
        // Even steps anticlockwise from turnDeg; a count of 5 puts them 72 degrees apart. With a
        // count of 0 the loop never runs, so nothing is divided by zero.
        const float a = (look.turnDeg + 360.0f * static_cast<float>(i) / static_cast<float>(look.count)) * engine::kDegToRad;
        const Vec2 c{std::cos(a) * ringRadius, std::sin(a) * ringRadius};
        switch (look.motif) {
            case 0:
                p.Fill([c](Vec2 q) { return d::Circle(q, c, 0.055f); }, look.pattern);
                break;
            case 1: {
                // dir points outwards from the hole and side is dir turned a quarter
                // anticlockwise, so the mark turns with its place on the ring.
                const Vec2 dir{std::cos(a), std::sin(a)}, side{-dir.y, dir.x};
                const Vec2 a0 = c - dir * 0.07f + side * 0.035f, a1 = c - side * 0.035f, a2 = c + dir * 0.07f + side * 0.035f;
                p.Fill([=](Vec2 q) { return d::Union(d::Segment(q, a0, a1, 0.018f), d::Segment(q, a1, a2, 0.018f)); },
                       look.pattern);
                break;
            }
            case 2: {
                // Each star is turned 20 degrees more than the one before. Capturing it by
                // reference is enough, since Fill has finished before it goes out of scope.
                const std::vector<Vec2> star = d::StarOutline(c, 0.075f, 0.032f, 5, 90 + look.turnDeg + static_cast<float>(i) * 20);
                p.Fill([&star](Vec2 q) { return d::Polygon(q, star) - 0.008f; }, look.pattern);
                break;
            }
            default: {
                const std::vector<Vec2> star = d::StarOutline(c, 0.08f, 0.02f, 4);
                p.Fill([&star](Vec2 q) { return d::Polygon(q, star); }, look.pattern);
                break;
            }
        }
    }
    p.Fill([](Vec2 q) { return d::Ring(q, {0, 0}, 0.15f, 0.012f); }, {1, 1, 1, 0.75f});
    // The spindle's rim round the hole.
    p.Fill([](Vec2 q) { return d::Ring(q, {0, 0}, kHole + 0.018f, 0.012f); }, {0.92f, 0.92f, 0.96f, 1});
}

}  // namespace

// Depends on nothing but its arguments, so a song gets the same disc in every atlas. A key step is
// 5 degrees of hue: for pop, key 0 gives 335 - 27.5 = 307.5 and key 11 gives 362.5, which Hsv
// wraps to 2.5.
DiscLook DiscLookOf(int songNumber, const SongInfo& song) {
    // Keys shift the genre's hue a little either way; songs that share a genre and a key are
    // told apart by the second colour and the motif's count and turn.
    const float hue = GenreHue(song.genre) + (static_cast<float>(song.key) - 5.5f) * 5.0f;
    // Four songs in a row share a variant. Song 17 has variant 4: second colour at hue + 28,
    // accent at hue + 197, 6 motifs, turned by 311 degrees.
    const int variant = songNumber / 4;
    DiscLook look;
    look.labelTop = Hsv(hue, 0.55f, 1.0f);
    look.labelBottom = Hsv(hue + 28.0f + 11.0f * static_cast<float>(variant % 4), 0.75f, 0.92f);
    // Roughly opposite the label on the colour wheel, so the rings stand out from it.
    look.accent = Hsv(hue + 180.0f + 17.0f * static_cast<float>(variant % 3), 0.5f, 1.0f);
    look.pattern = Hsv(hue - 20.0f, 0.18f, 1.0f);
    look.motif = GenreMotif(song.genre);
    look.count = 5 + variant % 3;
    look.turnDeg = 90.0f + 13.0f * static_cast<float>(songNumber);
    return look;
}

namespace {
std::vector<SpriteRecipe> DiscRecipes() {
    std::vector<SpriteRecipe> recipes;
    const auto& songs = Songs();
    for (int n = 0; n < kSongCount; ++n) {
        // Captured by value below, because the recipe outlives this loop and may be run again for
        // a repaint.
        const DiscLook look = DiscLookOf(n, songs[static_cast<std::size_t>(n)]);
        recipes.push_back({std::to_string(n), kDisc, kDisc, [look](SpritePainter& p) { PaintDisc(p, look); }});
    }
    return recipes;
}
}  // namespace

std::unique_ptr<SpriteAtlas> MakeDiscAtlas() { return SpriteAtlas::Paint("Discs", DiscRecipes(), 2048, 4); }

// Name, recipes, width and padding must match MakeDiscAtlas, or the two would pack differently.
std::unique_ptr<AtlasPainting> BeginDiscAtlas() { return std::make_unique<AtlasPainting>("Discs", DiscRecipes(), 2048, 4); }

// StartupArt calls this on a worker thread, so it must not come to depend on state that the game's
// thread changes.
std::unique_ptr<SpriteAtlas> MakeSplashDiscAtlas() {
    constexpr int kSplashSong = 17;
    const DiscLook look = DiscLookOf(kSplashSong, Songs()[kSplashSong]);
    std::vector<SpriteRecipe> recipes;
    recipes.push_back({"Splash", kDisc, kDisc, [look](SpritePainter& p) { PaintDisc(p, look); }});
    // Disc plus 4 pixels either side is 264, exactly the width at which Pack still keeps it on the
    // first shelf.
    return SpriteAtlas::Paint("SplashDisc", std::move(recipes), kDisc + 8, 4);
}

}  // namespace hop::content::art
