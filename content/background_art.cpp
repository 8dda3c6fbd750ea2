/*
 * Paints the background pictures of a song in software, along with the colours and the tile top
 * that go with them. LookOf turns a song and a layer into a Look of colours, places and counts;
 * the Paint functions then blend that Look, pass after pass, into a float Picture, which CopyTo
 * writes out as an 8-bit texture. Two routes run the same passes: PaintBackground does it in one
 * call, while BackgroundPainting keeps the half-done picture in its State and does one slice per
 * call. Both seed the random sequence alike and draw from it in the same order, so a change to the
 * passes or their draws must go into both or their pictures part ways. The theme colours come from
 * the Look alone, without painting a pixel.
 */
#include "content/background_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/art/slices.h"
#include "content/song_catalogue.h"
#include "engine/core/random.h"

namespace hop::content {

namespace {

using engine::Color;

constexpr float kHalfPi = engine::kPi * 0.5f;

struct Rgb {
    float r = 0, g = 0, b = 0;
};

// t is not held to 0..1: 0 gives a, 1 gives b, and a value beyond them runs past the end colour,
// so a caller that may overshoot clamps first, as Blend does.
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

/// Hue in degrees (any value), saturation and value in [0, 1].
Rgb Hsv(float h, float s, float v) {
    // LookOf adds shifts of either sign, and fmod keeps the sign of its input, so -10 stays -10
    // here and becomes 350 with the next line.
    h = std::fmod(h, 360.0f);
    if (h < 0) h += 360.0f;
    const float c = v * s;
    const float hp = h / 60.0f;
    // The second strongest channel rises and falls once in every 120 degrees. For hue 48 hp is
    // 0.8, which makes x 0.8 of c.
    const float x = c * (1 - std::fabs(std::fmod(hp, 2.0f) - 1));
    Rgb rgb;
    if (hp < 1) rgb = {c, x, 0};
    else if (hp < 2) rgb = {x, c, 0};
    else if (hp < 3) rgb = {0, c, x};
    else if (hp < 4) rgb = {0, x, c};
    else if (hp < 5) rgb = {x, 0, c};
    else rgb = {c, 0, x};
    // Lifts all three channels so that the strongest one equals v. Hsv(48, 0.55, 1) has c = 0.55,
    // x = 0.44 and m = 0.45, which gives (1, 0.89, 0.45).
    const float m = v - c;
    return {rgb.r + m, rgb.g + m, rgb.b + m};
}

// An eased step from 0 at e0 to 1 at e1, flat at both ends. The edges may come in falling order,
// which turns it into a step down: Smooth(0.5, 0.35, u) is 1 up to 0.35 and 0 from 0.5 on. They
// must differ, as their distance is the divisor.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The weights add up to 1 and favour green, so white gives 1 and a pure blue just 0.07.
float Luminance(Rgb c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

/// Pixel columns x0..x1 and rows y0..y1, both ends included.
struct PixelBox {
    // A box that lies wholly off the picture comes out with its first column or row past its last,
    // so loops over it do nothing.
    int x0, x1, y0, y1;
};

/// Rows from..to-1 of a picture: the share of a pass one slice paints.
struct Rows {
    int from, to;
};

/// A float picture; every primitive blends into it.
class Picture {
public:
    // Starts out black. The sizes must be positive, which both callers see to with max(1, ...).
    Picture(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}
    int W() const { return w_; }
    int H() const { return h_; }
    float Wf() const { return static_cast<float>(w_); }
    float Hf() const { return static_cast<float>(h_); }
    /// The pixels that cover [xMin, xMax] x [yMin, yMax], held inside the picture.
    PixelBox Box(float xMin, float xMax, float yMin, float yMax) const {
        return {std::max(0, static_cast<int>(xMin)), std::min(w_ - 1, static_cast<int>(xMax)),
                std::max(0, static_cast<int>(yMin)), std::min(h_ - 1, static_cast<int>(yMax))};
    }
    // Row by row and without a bounds check, so x and y must lie inside; Blend and Light test that
    // first.
    Rgb& At(int x, int y) { return px_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)]; }
    // Pixels outside are dropped, so shapes may hang over the edge. An alpha above 1 counts as 1,
    // or Mix would overshoot c.
    void Blend(int x, int y, Rgb c, float a) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
        Rgb& p = At(x, y);
        p = Mix(p, c, std::min(a, 1.0f));
    }
    /// Lightens towards `c` (a screen blend): lights add up without going grey.
    void Light(int x, int y, Rgb c, float a) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
        Rgb& p = At(x, y);
        a = std::min(a, 1.0f);
        // Multiplies what each channel lacks to full light. A channel at 0.5 lit by 1 at alpha 0.5
        // becomes 1 - 0.5 * 0.5 = 0.75; with inputs in 0..1 the result never passes 1, however
        // many lights overlap.
        p = {1 - (1 - p.r) * (1 - c.r * a), 1 - (1 - p.g) * (1 - c.g * a), 1 - (1 - p.b) * (1 - c.b * a)};
    }

    // Writes just the given rows, and the noise hangs on x and y alone, so copying in bands gives
    // the same texture as copying at once. The texture must be at least as large as the picture.
    void CopyTo(engine::Texture& t, Rows rows) const {
        for (int y = rows.from; y < rows.to; ++y) {
            for (int x = 0; x < w_; ++x) {
                const Rgb& p = px_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)];
                // A little ordered noise keeps the long gradients free of bands.
                const std::uint32_t hash = (static_cast<std::uint32_t>(x) * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u);
                // At most half an 8-bit step up or down, the same for the three channels so the
                // hue holds. The sum may thus lie a hair outside 0..1.
                const float dither = (static_cast<float>(hash % 256u) / 255.0f - 0.5f) / 255.0f;
                t.SetPixel(x, y, engine::ToRgba8({p.r + dither, p.g + dither, p.b + dither, 1}));
            }
        }
    }

private:
    int w_, h_;
    std::vector<Rgb> px_;
};

// --- what a picture holds ----------------------------------------------------------------

enum class Skyline { None, Hills, Mountains, City };
// Glow is light without a body; Disc adds a solid circle inside a halo; Striped is a Disc with
// bands cut out of its lower part.
enum class SunKind { None, Glow, Disc, Striped };

// One silhouette from its top edge down to the last row. The members are filled by position in
// LookOf, so their order matters; the fifth value, where given, turns the windows on.
struct Range {
    Skyline kind = Skyline::None;
    float base = 0.8f;  ///< fraction of the height where the range stands
    float amp = 0.05f;  ///< fraction of the height its peaks rise
    Rgb color;
    bool windows = false;
};

// The recipe of one picture. The defaults of the counts, kinds and flags mean "not there", so
// LookOf names just what a picture has. midAt must stay between 0 and 1, both excluded, as
// PaintSky divides by the distance to either end.
struct Look {
    Rgb top, mid, bottom;
    float midAt = 0.55f;
    SunKind sun = SunKind::None;
    // The radius is measured against the width alone, so the sun stays a circle whatever the shape
    // of the picture.
    float sunX = 0.5f, sunY = 0.4f, sunR = 0.1f;  // fractions of width, height, width
    Rgb sunTop, sunBottom;
    int stars = 0;
    int beams = 0;
    // A source may lie just outside the picture. AimBeams reads beamY above 0.5 as a source at the
    // bottom, whose beams point up.
    float beamX = 0.5f, beamY = 1.05f;
    Rgb beamColor;
    float beamAlpha = 0.2f;
    int clouds = 0;
    float stripes = 0;  ///< alpha of the diagonal light stripes
    int bokeh = 0;
    float bokehMin = 0.02f, bokehMax = 0.07f;  // radius, fractions of the width
    // The band of the height in which the centres of the lights fall; their discs may reach out of
    // it.
    float bokehTop = 0, bokehBottom = 1;
    float bokehAlpha = 0.2f;
    Rgb bokehA, bokehB;
    bool grid = false;
    float gridAt = 0.66f;
    Rgb gridColor;
    // Painted by rising index, so a later range covers the lower part of an earlier one and looks
    // nearer.
    Range ranges[3];
    Rgb windowA, windowB;
};

// Genres and keys: each genre has its own world, the key turns its hues a little, and the
// place of the song in its genre moves the sun and lights so neighbours do not look alike.
Look LookOf(int song, int layer) {
    // The song indexes the catalogue unchecked; the functions open to other files clamp it to
    // 0..kSongCount - 1 before they call.
    const SongInfo& info = Songs()[static_cast<std::size_t>(song)];
    // A turn in degrees: 8 per key step around the middle of 5.5, plus -15 to 15 from the song's
    // number. Song 5 in key 7 gets 1.5 * 8 = 12 and (185 % 11 - 5) * 3 = 12, so 24.
    const float s = (static_cast<float>(info.key) - 5.5f) * 8.0f + static_cast<float>((song * 37) % 11 - 5) * 3.0f;
    // Songs of one genre start their cycle on different pictures.
    layer = (layer + song / 4) % 3;
    // Steps of a quarter; as 7 and 5 share no factor, five songs in a row get five different
    // values. Songs 0 to 4 get 0, 0.5, 1, 0.25 and 0.75.
    const float v = static_cast<float>((song * 7) % 5) / 4.0f;  // 0..1, a variant per song
    Look k;
    k.windowA = Hsv(48, 0.55f, 1);
    k.windowB = Hsv(185 + s, 0.55f, 1);
    // A genre without a case would keep the defaults of Look, which is a plain black sky. In the
    // cases below layer is already turned by song / 4: song 4 asked for layer 0 paints the picture
    // listed under layer 1.
    switch (info.genre) {
        case Genre::Pop:
            if (layer == 0) {  // a fresh day over soft hills
                k.top = Hsv(205 + s * 0.5f, 0.50f, 0.97f);
                k.mid = Hsv(195 + s * 0.5f, 0.22f, 1.0f);
                k.bottom = Hsv(35 + s, 0.35f, 1.0f);
                k.sun = SunKind::Glow;
                k.sunX = 0.25f + 0.5f * v, k.sunY = 0.26f, k.sunR = 0.16f;
                k.sunTop = k.sunBottom = Hsv(48, 0.30f, 1);
                // The cast drops the fraction, so v of 0, 0.25, 0.5, 0.75 and 1 gives 4, 4, 5, 6
                // and 7 clouds.
                k.clouds = 4 + static_cast<int>(v * 3);
                k.ranges[0] = {Skyline::Hills, 0.70f, 0.05f, Hsv(150 + s, 0.30f, 0.88f)};
                k.ranges[1] = {Skyline::Hills, 0.80f, 0.06f, Hsv(135 + s, 0.45f, 0.78f)};
                k.bokeh = 10, k.bokehAlpha = 0.12f, k.bokehA = Hsv(0, 0, 1), k.bokehB = Hsv(50, 0.2f, 1);
                k.bokehBottom = 0.6f;
            } else if (layer == 1) {  // a candy sunset
                k.top = Hsv(320 + s, 0.45f, 0.95f);
                k.mid = Hsv(345 + s, 0.32f, 1.0f);
                k.bottom = Hsv(42 + s, 0.45f, 1.0f);
                k.sun = SunKind::Disc;
                k.sunX = 0.5f, k.sunY = 0.58f - 0.06f * v, k.sunR = 0.16f;
                k.sunTop = Hsv(50, 0.25f, 1), k.sunBottom = Hsv(20 + s, 0.45f, 1);
                k.ranges[0] = {Skyline::Hills, 0.72f, 0.05f, Hsv(305 + s, 0.32f, 0.85f)};
                k.ranges[1] = {Skyline::Hills, 0.83f, 0.05f, Hsv(290 + s, 0.42f, 0.72f)};
                k.bokeh = 22, k.bokehAlpha = 0.25f, k.bokehA = Hsv(330 + s, 0.30f, 1), k.bokehB = Hsv(50, 0.30f, 1);
            } else {  // a lilac dusk, the first stars out
                k.top = Hsv(250 + s, 0.55f, 0.78f);
                k.mid = Hsv(285 + s, 0.38f, 0.92f);
                k.bottom = Hsv(335 + s, 0.32f, 1.0f);
                k.sun = SunKind::Disc;
                k.sunX = 0.75f - 0.5f * v, k.sunY = 0.2f, k.sunR = 0.06f;
                k.sunTop = k.sunBottom = Hsv(50, 0.10f, 1);
                k.stars = 70;
                k.ranges[0] = {Skyline::Hills, 0.72f, 0.06f, Hsv(268 + s, 0.40f, 0.62f)};
                k.ranges[1] = {Skyline::Hills, 0.83f, 0.05f, Hsv(252 + s, 0.50f, 0.50f)};
                k.bokeh = 14, k.bokehAlpha = 0.18f, k.bokehA = Hsv(300 + s, 0.25f, 1), k.bokehB = Hsv(200, 0.25f, 1);
            }
            break;
        case Genre::Edm:
            if (layer == 0) {  // a striped sun over a glowing grid
                k.top = Hsv(252 + s, 0.85f, 0.36f);
                k.mid = Hsv(300 + s, 0.72f, 0.78f);
                k.bottom = Hsv(335 + s, 0.60f, 1.0f);
                k.midAt = 0.45f;
                k.sun = SunKind::Striped;
                k.sunX = 0.5f, k.sunY = 0.5f, k.sunR = 0.24f;
                k.sunTop = Hsv(52, 0.70f, 1), k.sunBottom = Hsv(330 + s, 0.70f, 1);
                k.stars = 50;
                k.ranges[0] = {Skyline::Mountains, 0.62f, 0.09f, Hsv(275 + s, 0.70f, 0.38f)};
                // The mountains' body runs down to the last row, so the grid lights that dark
                // colour and not the sky. gridAt sits just under the range's base of 0.62 to keep
                // the horizon at its foot; move the two together.
                k.grid = true, k.gridAt = 0.63f, k.gridColor = Hsv(305 + s, 0.55f, 1);
            } else if (layer == 1) {  // a neon city
                k.top = Hsv(238 + s, 0.85f, 0.32f);
                k.mid = Hsv(268 + s, 0.68f, 0.60f);
                k.bottom = Hsv(192 + s, 0.55f, 0.92f);
                k.midAt = 0.5f;
                k.sun = SunKind::Glow;
                // A wide glow low in the sky: the two city ranges are painted over it later, so it
                // shines from behind the roofs.
                k.sunX = 0.3f + 0.4f * v, k.sunY = 0.68f, k.sunR = 0.45f;
                k.sunTop = k.sunBottom = Hsv(190 + s, 0.45f, 1);
                k.stars = 30;
                k.ranges[0] = {Skyline::City, 0.66f, 0.12f, Hsv(252 + s, 0.55f, 0.42f), true};
                k.ranges[1] = {Skyline::City, 0.78f, 0.14f, Hsv(242 + s, 0.65f, 0.26f), true};
                k.bokeh = 18, k.bokehAlpha = 0.22f, k.bokehA = Hsv(185 + s, 0.55f, 1), k.bokehB = Hsv(310 + s, 0.55f, 1);
            } else {  // lasers over the crowd
                k.top = Hsv(282 + s, 0.88f, 0.30f);
                k.mid = Hsv(302 + s, 0.78f, 0.58f);
                k.bottom = Hsv(205 + s, 0.65f, 0.85f);
                k.beams = 7, k.beamX = 0.5f, k.beamY = 1.02f, k.beamColor = Hsv(180 + s, 0.45f, 1), k.beamAlpha = 0.24f;
                k.stars = 80;
                k.ranges[0] = {Skyline::Hills, 0.86f, 0.03f, Hsv(285 + s, 0.70f, 0.28f)};
                k.bokeh = 16, k.bokehAlpha = 0.2f, k.bokehA = Hsv(180 + s, 0.5f, 1), k.bokehB = Hsv(320 + s, 0.5f, 1);
                // Keeps the lights in the lower part, down among the crowd's hill.
                k.bokehTop = 0.55f;
            }
            break;
        case Genre::Rock:
            if (layer == 0) {  // sundown behind the peaks
                k.top = Hsv(280 + s, 0.42f, 0.60f);
                k.mid = Hsv(18 + s, 0.72f, 1.0f);
                k.bottom = Hsv(42 + s, 0.65f, 1.0f);
                k.midAt = 0.5f;
                k.sun = SunKind::Disc;
                k.sunX = 0.35f + 0.3f * v, k.sunY = 0.56f, k.sunR = 0.13f;
                k.sunTop = Hsv(50, 0.35f, 1), k.sunBottom = Hsv(30, 0.55f, 1);
                k.ranges[0] = {Skyline::Mountains, 0.64f, 0.14f, Hsv(352 + s, 0.50f, 0.55f)};
                k.ranges[1] = {Skyline::Mountains, 0.78f, 0.12f, Hsv(332 + s, 0.58f, 0.36f)};
            } else if (layer == 1) {  // dusk over the canyon
                k.top = Hsv(235 + s, 0.58f, 0.50f);
                k.mid = Hsv(330 + s, 0.52f, 0.88f);
                k.bottom = Hsv(22 + s, 0.62f, 1.0f);
                k.stars = 45;
                k.sun = SunKind::Glow;
                k.sunX = 0.5f, k.sunY = 0.7f, k.sunR = 0.4f;
                k.sunTop = k.sunBottom = Hsv(30 + s, 0.5f, 1);
                k.ranges[0] = {Skyline::Mountains, 0.70f, 0.10f, Hsv(8 + s, 0.60f, 0.58f)};
                k.ranges[1] = {Skyline::Hills, 0.82f, 0.04f, Hsv(355 + s, 0.65f, 0.40f)};
            } else {  // a moonlit night
                k.top = Hsv(226 + s, 0.72f, 0.30f);
                k.mid = Hsv(214 + s, 0.58f, 0.58f);
                k.bottom = Hsv(192 + s, 0.42f, 0.82f);
                k.sun = SunKind::Disc;
                k.sunX = 0.72f - 0.44f * v, k.sunY = 0.22f, k.sunR = 0.07f;
                k.sunTop = k.sunBottom = Hsv(50, 0.12f, 1);
                k.stars = 100;
                k.stripes = 0.05f;
                k.ranges[0] = {Skyline::Mountains, 0.68f, 0.12f, Hsv(224 + s, 0.50f, 0.38f)};
                k.ranges[1] = {Skyline::Mountains, 0.80f, 0.10f, Hsv(230 + s, 0.58f, 0.24f)};
            }
            break;
        case Genre::Dance:
            if (layer == 0) {  // the disco ball's beams
                k.top = Hsv(275 + s, 0.70f, 0.55f);
                k.mid = Hsv(302 + s, 0.52f, 0.86f);
                k.bottom = Hsv(190 + s, 0.48f, 0.96f);
                k.beams = 6, k.beamX = 0.3f + 0.4f * v, k.beamY = -0.04f, k.beamColor = Hsv(55, 0.25f, 1), k.beamAlpha = 0.2f;
                k.sun = SunKind::Glow;
                // Takes the beams' own place, so the glow sits at their source for every v; beamX
                // must be set before this line.
                k.sunX = k.beamX, k.sunY = 0.0f, k.sunR = 0.3f;
                k.sunTop = k.sunBottom = Hsv(55, 0.2f, 1);
                k.bokeh = 26, k.bokehMax = 0.09f, k.bokehAlpha = 0.28f;
                k.bokehA = Hsv(305 + s, 0.42f, 1), k.bokehB = Hsv(185 + s, 0.48f, 1);
            } else if (layer == 1) {  // golden party lights
                k.top = Hsv(332 + s, 0.58f, 0.86f);
                k.mid = Hsv(18 + s, 0.48f, 1.0f);
                k.bottom = Hsv(48 + s, 0.48f, 1.0f);
                k.stripes = 0.12f;
                k.stars = 60;
                k.bokeh = 16, k.bokehAlpha = 0.25f, k.bokehA = Hsv(50, 0.3f, 1), k.bokehB = Hsv(330 + s, 0.3f, 1);
                k.ranges[0] = {Skyline::Hills, 0.84f, 0.03f, Hsv(330 + s, 0.55f, 0.62f)};
            } else {  // a city night out
                k.top = Hsv(256 + s, 0.75f, 0.40f);
                k.mid = Hsv(290 + s, 0.58f, 0.72f);
                k.bottom = Hsv(322 + s, 0.48f, 0.96f);
                k.ranges[0] = {Skyline::City, 0.74f, 0.12f, Hsv(270 + s, 0.55f, 0.36f), true};
                k.bokeh = 30, k.bokehMin = 0.015f, k.bokehMax = 0.05f, k.bokehAlpha = 0.3f;
                k.bokehA = Hsv(50, 0.4f, 1), k.bokehB = Hsv(320 + s, 0.4f, 1);
                k.bokehTop = 0.45f;
                k.stars = 40;
            }
            break;
    }
    return k;
}

// --- primitives --------------------------------------------------------------------------

void PaintSky(Picture& p, const Look& k, Rows rows) {
    // Sets each pixel of its rows outright instead of blending, so this pass has to come before
    // all others.
    for (int y = rows.from; y < rows.to; ++y) {
        const float t = (static_cast<float>(y) + 0.5f) / p.Hf();
        // Each half eases in and out, so the slope is zero where they meet at midAt and no crease
        // shows. With midAt 0.5, a row at t = 0.25 is halfway between top and mid.
        const Rgb c = t < k.midAt ? Mix(k.top, k.mid, Smooth(0, k.midAt, t)) : Mix(k.mid, k.bottom, Smooth(k.midAt, 1, t));
        for (int x = 0; x < p.W(); ++x) p.At(x, y) = c;
    }
}

void PaintSun(Picture& p, const Look& k, Rows rows) {
    if (k.sun == SunKind::None) return;
    const float cx = k.sunX * p.Wf(), cy = k.sunY * p.Hf(), r = k.sunR * p.Wf();
    // Where the light is cut off to spare the rest of the picture. At 2.2 r the glow is down to
    // 0.75 * exp(-4.84), about 0.006, and at 2.6 r the halo to about 0.01; a smaller reach would
    // show the edge of the box.
    const float reach = k.sun == SunKind::Glow ? r * 2.2f : r * 2.6f;
    const PixelBox box = p.Box(cx - reach, cx + reach, cy - reach, cy + reach);
    // The sun's box cut to the rows of this slice. No pixel looks at its neighbours, so bands add
    // up to the same sun.
    for (int y = std::max(box.y0, rows.from); y <= std::min(box.y1, rows.to - 1); ++y) {
        for (int x = box.x0; x <= box.x1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (k.sun == SunKind::Glow) {
                const float q = d / r;
                p.Light(x, y, k.sunTop, 0.75f * std::exp(-q * q));
                continue;
            }
            // A halo, then the disc with a soft edge.
            const float halo = d / (r * 2.4f);
            p.Light(x, y, k.sunTop, 0.35f * std::exp(-halo * halo * 3.0f));
            // An edge one pixel wide: full cover up to d = r - 0.25, none from d = r + 0.75.
            float cover = std::clamp(r - d + 0.75f, 0.0f, 1.0f);
            if (cover <= 0) continue;
            // 0 at the top of the disc and 1 at its bottom; it drives both the colour and the
            // stripes.
            const float v = std::clamp((dy + r) / (2 * r), 0.0f, 1.0f);
            if (k.sun == SunKind::Striped && v > 0.45f) {
                // Bands that thicken towards the bottom, the way the eighties drew it.
                const float band = std::fmod((v - 0.45f) * 10.0f, 1.0f);
                // The part of each band left out, 0.12 at the first and up to 0.725 at the foot.
                // At v = 0.72 the band position 0.7 is past the gap of 0.417 and is painted; at v
                // = 0.77 position 0.2 is under 0.472, so the sky and halo show through.
                const float gap = 0.12f + (v - 0.45f) * 1.1f;
                cover *= Smooth(gap - 0.04f, gap + 0.04f, band);
            }
            p.Blend(x, y, Mix(k.sunTop, k.sunBottom, v), cover);
        }
    }
}

// Each star takes the same number of draws whether it twinkles or not, so the sequence after the
// stars does not depend on which ones do.
void PaintStars(Picture& p, const Look& k, engine::Random& rng) {
    for (int i = 0; i < k.stars; ++i) {
        const int x = static_cast<int>(rng.Value() * (p.Wf() - 1));
        // The product of two draws leans towards 0, so stars crowd at the top and thin out
        // downwards, with none below 0.6 of the height.
        const int y = static_cast<int>(rng.Value() * rng.Value() * p.Hf() * 0.6f);
        const float a = rng.Range(0.45f, 1.0f);
        const Rgb c{1, 1, 0.95f};
        p.Light(x, y, c, a);
        if (rng.Value() < 0.25f) {  // a few twinkle with a cross
            for (int d = 1; d <= 2; ++d) {
                const float f = a * (d == 1 ? 0.55f : 0.25f);
                // The arms may leave the picture at its edges; Light drops those pixels.
                p.Light(x + d, y, c, f), p.Light(x - d, y, c, f), p.Light(x, y + d, c, f), p.Light(x, y - d, c, f);
            }
        }
    }
}

/// Where the beams point: drawn before any of them is painted, so the draws keep their order.
struct Beams {
    // Just the first n entries hold an angle, and AimBeams caps n at the size of this array.
    float angles[12];
    int n = 0;
};

// One draw for each beam and none for a picture without beams. It must follow PaintStars directly,
// as both routes do, or the sequence shifts for all that comes later.
Beams AimBeams(const Look& k, engine::Random& rng) {
    Beams b;
    if (k.beams <= 0) return b;
    float* angles = b.angles;
    const int n = b.n = std::min(k.beams, 12);
    // Beams fan out from their source towards the far side of the picture.
    const float towards = k.beamY > 0.5f ? -kHalfPi : kHalfPi;
    for (int i = 0; i < n; ++i) {
        // Spaces the beams evenly around the middle. With 7 beams the first gets 0.5 / 7 - 0.5 =
        // -0.43, the fourth 0 and the last 0.43; doubled, that is the turn in radians.
        const float spread = (static_cast<float>(i) + 0.5f) / static_cast<float>(n) - 0.5f;
        angles[i] = towards + spread * 2.0f + rng.Range(-0.08f, 0.08f);
    }
    return b;
}

// Draws no random numbers, since the angles come ready in b; that is what lets it run in bands of
// rows.
void PaintBeams(Picture& p, const Look& k, const Beams& b, Rows rows) {
    if (b.n <= 0) return;
    const float* angles = b.angles;
    const int n = b.n;
    const float ox = k.beamX * p.Wf(), oy = k.beamY * p.Hf();
    const float width = 0.06f;
    for (int y = rows.from; y < rows.to; ++y) {
        for (int x = 0; x < p.W(); ++x) {
            const float dx = static_cast<float>(x) - ox, dy = static_cast<float>(y) - oy;
            const float angle = std::atan2(dy, dx);
            // Measured in picture heights, so beams fade alike at any size: one height away they
            // keep exp(-1.1), a third of their light.
            const float dist = std::sqrt(dx * dx + dy * dy) / p.Hf();
            float a = 0;
            for (int i = 0; i < n; ++i) {
                // A plain difference will do, because the aimed angles stay within about 1.1 of
                // straight up or down, well away from the left-hand direction where atan2 jumps
                // between -pi and pi. A much wider fan would need the difference wrapped.
                const float d = std::fabs(angle - angles[i]);
                // Squared, so a beam has a bright core: halfway to its edge it has a quarter of
                // its light. Beams that overlap add up, and Light caps the sum.
                if (d < width) a += (1 - d / width) * (1 - d / width);
            }
            if (a > 0) p.Light(x, y, k.beamColor, a * k.beamAlpha * std::exp(-dist * 1.1f));
        }
    }
}

// Each puff is blended over those before it, and clouds take three draws each, so this pass runs
// whole.
void PaintClouds(Picture& p, const Look& k, engine::Random& rng) {
    for (int i = 0; i < k.clouds; ++i) {
        const float cx = rng.Range(0.05f, 0.95f) * p.Wf();
        const float cy = rng.Range(0.08f, 0.45f) * p.Hf();
        const float size = rng.Range(0.05f, 0.09f) * p.Wf();
        for (int puff = 0; puff < 5; ++puff) {
            const float px = cx + (static_cast<float>(puff) - 2.0f) * size * 0.8f;
            // The middle puff stands highest, its neighbours half as high and the outer two on the
            // base line, which makes a heap.
            const float py = cy - size * (puff == 2 ? 0.7f : (puff % 2 ? 0.35f : 0.0f));
            const float r = size * (puff == 2 ? 1.2f : 0.9f);
            // The box ends at cy + 1 instead of at the puff's own bottom. This cut is what gives
            // the five puffs their common flat base.
            const PixelBox box = p.Box(px - r - 2, px + r + 2, py - r - 2, cy + 1);
            for (int y = box.y0; y <= box.y1; ++y) {
                for (int x = box.x0; x <= box.x1; ++x) {
                    const float dx = static_cast<float>(x) - px, dy = static_cast<float>(y) - py;
                    const float cover = std::clamp(r - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                    // Flat underneath, a touch of shade at the bottom.
                    const float shade = 0.92f + 0.08f * Smooth(cy, cy - r * 1.5f, static_cast<float>(y));
                    // shade runs from 0.92 at the base to 1 from 1.5 r above it. The extra blue
                    // cools the shaded part, and the 0.9 lets a little sky through.
                    p.Blend(x, y, {shade, shade, std::min(1.0f, shade + 0.03f)}, cover * 0.9f);
                }
            }
        }
    }
}

void PaintStripes(Picture& p, const Look& k, Rows rows) {
    if (k.stripes <= 0) return;
    const float period = p.Wf() * 0.22f;
    for (int y = rows.from; y < rows.to; ++y) {
        for (int x = 0; x < p.W(); ++x) {
            // Each row shifts the pattern by 0.6 of a pixel, which slants the stripes; u is the
            // place within one period, from 0 to 1.
            const float u = std::fmod(static_cast<float>(x) + static_cast<float>(y) * 0.6f, period) / period;
            // Rises until 0.15, is full until 0.35 and is gone by 0.5, so light fills less than
            // half of each period and the rest stays clear.
            const float a = Smooth(0.0f, 0.15f, u) * Smooth(0.5f, 0.35f, u);
            p.Light(x, y, {1, 1, 1}, a * k.stripes);
        }
    }
}

/// Top edge of a range at column x, in pixels.
void RangeHeights(const Range& r, Picture& p, engine::Random& rng, std::vector<float>& top) {
    const int w = p.W();
    // Resizes the list to one entry per column. A value equal to the height means no range stands
    // in that column.
    top.assign(static_cast<std::size_t>(w), p.Hf());
    const float base = r.base * p.Hf(), amp = r.amp * p.Hf();
    switch (r.kind) {
        case Skyline::None: break;
        case Skyline::Hills: {
            const float p1 = rng.Range(0.0f, 6.28f), p2 = rng.Range(0.0f, 6.28f), p3 = rng.Range(0.0f, 6.28f);
            const float f = 6.2832f / p.Wf();
            for (int x = 0; x < w; ++x) {
                const float fx = static_cast<float>(x) * f;
                // The weights add up to 1, so the edge stays within amp above or below the base.
                // The three phases are the only draws, whatever the width.
                const float n = 0.55f * std::sin(fx * 1.1f + p1) + 0.3f * std::sin(fx * 2.3f + p2) + 0.15f * std::sin(fx * 4.7f + p3);
                // Rows count downwards, so higher ground is a smaller number.
                top[static_cast<std::size_t>(x)] = base - amp * n;
            }
            break;
        }
        case Skyline::Mountains: {
            // Peaks at random spacing, joined by straight slopes with a little roughness.
            std::vector<float> px, py;
            // The first point lies on or left of the left edge, so column 0 already falls inside a
            // slope.
            float x = -rng.Range(0.0f, 0.1f) * p.Wf();
            // Goes on to 1.2 widths. As a step is at most 0.18 of the width, the last point lands
            // at 1.02 widths or more and the slopes cover the right edge too.
            while (x < p.Wf() + p.Wf() * 0.2f) {
                px.push_back(x);
                // The size is read after the push, so the first, third and further odd points are
                // peaks at 0.55 to 1 of amp, and those between are valleys around the base.
                py.push_back(base - amp * (px.size() % 2 ? rng.Range(0.55f, 1.0f) : rng.Range(-0.2f, 0.3f)));
                x += rng.Range(0.09f, 0.18f) * p.Wf();
            }
            // Columns run left to right, so the segment only moves forward; the test on seg + 2
            // keeps seg + 1 a valid point.
            std::size_t seg = 0;
            for (int c = 0; c < w; ++c) {
                const float fx = static_cast<float>(c);
                while (seg + 2 < px.size() && px[seg + 1] < fx) ++seg;
                const float t = std::clamp((fx - px[seg]) / (px[seg + 1] - px[seg]), 0.0f, 1.0f);
                // In pixels, not scaled with the picture: 1.9 at the most either way.
                const float rough = std::sin(fx * 0.37f) * 1.2f + std::sin(fx * 0.91f + 1.3f) * 0.7f;
                top[static_cast<std::size_t>(c)] = py[seg] + (py[seg + 1] - py[seg]) * t + rough;
            }
            break;
        }
        case Skyline::City: {
            int c = 0;
            while (c < w) {
                const int bw = static_cast<int>(rng.Range(0.04f, 0.11f) * p.Wf());
                const float h = base - amp * rng.Range(0.2f, 1.0f);
                // Drawn for every block, so a spire does not change the number of draws.
                const bool spire = rng.Value() < 0.15f;
                // The test on c + i crops the last block at the right edge.
                for (int i = 0; i < bw && c + i < w; ++i) {
                    float t = h;
                    // A mast of three columns around the middle of the block, 0.35 of amp above
                    // its roof.
                    if (spire && std::abs(i - bw / 2) <= 1) t -= amp * 0.35f;
                    top[static_cast<std::size_t>(c + i)] = t;
                }
                // Lower roofs between the blocks, so no sky shows through to the street.
                const int gap = static_cast<int>(rng.Range(0.0f, 0.02f) * p.Wf());
                for (int i = bw; i < bw + gap && c + i < w; ++i) top[static_cast<std::size_t>(c + i)] = base + amp * 0.1f;
                c += bw + gap;
            }
            break;
        }
    }
}

/// The range's body below its top edge, in `rows`.
void PaintRangeBody(Picture& p, const Look& k, const Range& r, const std::vector<float>& top, Rows rows) {
    if (r.kind == Skyline::None) return;
    for (int x = 0; x < p.W(); ++x) {
        const float t = top[static_cast<std::size_t>(x)];
        // Starts a row above the edge and no higher than this slice or the picture, since a peak
        // may lie above row 0.
        for (int y = std::max({0, static_cast<int>(t) - 1, rows.from}); y < rows.to; ++y) {
            // The share of the row that lies under the edge. For t = 100.3, row 99 gets 0, row 100
            // gets 0.7 and row 101 gets 1, which smooths the outline.
            const float cover = std::clamp(static_cast<float>(y) + 1 - t, 0.0f, 1.0f);
            // A rim of light along the top, then a gentle darkening downwards.
            const float depth = (static_cast<float>(y) - t) / p.Hf();
            Rgb c = Mix(r.color, k.mid, 0.18f * std::exp(-depth * 40.0f));
            // Reaches its full strength a third of the picture's height below the edge. Blue loses
            // less than red and green, so the shade turns cooler.
            c = Mix(c, Rgb{c.r * 0.8f, c.g * 0.8f, c.b * 0.85f}, std::min(1.0f, depth * 3.0f));
            p.Blend(x, y, c, cover);
        }
    }
}

/// The lit windows of a city range, drawn in one go: each takes its draws as it comes.
void PaintRangeWindows(Picture& p, const Look& k, const Range& r, engine::Random& rng, const std::vector<float>& top) {
    // Leaves before any draw, so ranges without windows do not move the random sequence.
    if (r.kind == Skyline::None || !r.windows) return;
    // The size of a window in pixels, also used as the gap between two. A picture 360 wide gets 6;
    // narrow ones stay at 3.
    const int cell = std::max(3, p.W() / 60);
    for (int y = 0; y < p.H(); y += cell * 2) {
        for (int x = 0; x < p.W(); x += cell * 2) {
            // Tests the roof over the window's left side, and the next line the roof past its
            // right side, so no window hangs in the sky beside a lower block.
            if (static_cast<float>(y) < top[static_cast<std::size_t>(x)] + static_cast<float>(cell) * 1.5f) continue;
            if (x + cell < p.W() && static_cast<float>(y) < top[static_cast<std::size_t>(x + cell)] + static_cast<float>(cell)) continue;
            // Places ruled out by the roofs take no draws and dark windows take fewer than lit
            // ones, so the count hangs on the skyline and the size of the picture. Later ranges
            // and the bokeh draw on from there, so these loops must keep their order and cannot be
            // cut into bands.
            if (rng.Value() > 0.38f) continue;
            const Rgb lit = rng.Value() < 0.5f ? k.windowA : k.windowB;
            const float a = rng.Range(0.5f, 0.9f);
            for (int dy = 0; dy < cell; ++dy) {
                for (int dx = 0; dx < cell; ++dx) p.Blend(x + dx, y + dy, lit, a);
            }
        }
    }
}

void PaintGrid(Picture& p, const Look& k, Rows rows) {
    if (!k.grid) return;
    const float horizon = k.gridAt * p.Hf();
    const float cx = p.Wf() * 0.5f;
    for (int y = std::max(static_cast<int>(horizon), rows.from); y < rows.to; ++y) {
        const float depth = (static_cast<float>(y) - horizon) / (p.Hf() - horizon);  // 0 far, 1 near
        // The cast can put the first row a little above the horizon; the ground begins below it.
        if (depth <= 0) continue;
        // Horizontal lines crowd towards the horizon; vertical ones meet at its centre.
        const float z = 1.0f / (depth + 0.04f);
        // Peaks at 1 where z * 1.2 is a whole number, and there a line is drawn. Depths 0.2, 0.26,
        // 0.36 and 0.56 give 5, 4, 3 and 2, so the lines spread as they come nearer.
        const float row = std::fabs(std::fmod(z * 1.2f, 1.0f) - 0.5f) * 2.0f;
        // Lines too close together to draw near the horizon fade into its glow.
        const float lineH = Smooth(0.80f - 0.1f * depth, 1.0f, row) * Smooth(0.03f, 0.18f, depth);
        for (int x = 0; x < p.W(); ++x) {
            // Distance from the centre in grid cells. The nearest row spans about 4 cells to each
            // side and depth 0.5 about 8, which draws the lines together with distance; the added
            // 1 keeps the divisor from vanishing at the horizon.
            const float u = (static_cast<float>(x) - cx) / (depth * p.Wf() + 1.0f) * 8.0f;
            const float col = std::fabs(std::fmod(std::fabs(u), 1.0f) - 0.5f) * 2.0f;
            const float lineV = Smooth(0.86f, 1.0f, col);
            // The larger of the two, not their sum, so crossings do not stand out as bright dots.
            const float a = std::max(lineH, lineV) * (0.35f + 0.65f * depth);
            p.Light(x, y, k.gridColor, a * 0.85f);
        }
        // The horizon glows.
        const float glow = std::exp(-depth * 18.0f) * 0.5f;
        // Laid over the whole row on top of the lines: close to 0.5 at the horizon, about 0.08 a
        // tenth of the way down.
        for (int x = 0; x < p.W(); ++x) p.Light(x, y, k.gridColor, glow);
    }
}

// Comes after the ranges and the grid, so the lights float in front of them.
void PaintBokeh(Picture& p, const Look& k, engine::Random& rng) {
    for (int i = 0; i < k.bokeh; ++i) {
        // The smallest radius must be above 0, because d is divided by r below.
        const float r = rng.Range(k.bokehMin, k.bokehMax) * p.Wf();
        const float cx = rng.Value() * p.Wf();
        const float cy = rng.Range(k.bokehTop, k.bokehBottom) * p.Hf();
        const Rgb c = Mix(k.bokehA, k.bokehB, rng.Value());
        const float alpha = k.bokehAlpha * rng.Range(0.5f, 1.0f);
        const PixelBox box = p.Box(cx - r - 2, cx + r + 2, cy - r - 2, cy + r + 2);
        for (int y = box.y0; y <= box.y1; ++y) {
            for (int x = box.x0; x <= box.x1; ++x) {
                const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
                const float d = std::sqrt(dx * dx + dy * dy);
                // Fades over the last 1.5 pixels inside the radius: with r = 20, a pixel at 19.25
                // is half covered.
                const float cover = std::clamp((r - d) / 1.5f, 0.0f, 1.0f);
                if (cover <= 0) continue;
                // Brighter towards the rim, as an out-of-focus light is.
                const float q = d / r;
                // The fourth power keeps the middle flat at 0.7 and lifts just the rim: 0.9 of the
                // way out gives about 0.9, and the edge itself 1.
                p.Light(x, y, c, cover * alpha * (0.7f + 0.3f * q * q * q * q));
            }
        }
    }
}

void PaintVignette(Picture& p, Rows rows) {
    for (int y = rows.from; y < rows.to; ++y) {
        for (int x = 0; x < p.W(); ++x) {
            // The sideways distance counts 1.6 times as much, so the left and right sides darken
            // while the middle of the top and bottom edges hardly changes.
            const float dx = (static_cast<float>(x) / p.Wf() - 0.5f) * 1.6f, dy = static_cast<float>(y) / p.Hf() - 0.5f;
            // Never more than 0.18 of the way to the darker colour, which takes about 5 percent
            // off red and green in the corners at most.
            const float a = Smooth(0.45f, 1.0f, std::sqrt(dx * dx + dy * dy)) * 0.18f;
            Rgb& px = p.At(x, y);
            px = Mix(px, Rgb{px.r * 0.7f, px.g * 0.7f, px.b * 0.78f}, a);
        }
    }
}

/// The colour behind the track: the lower part of the sky and the ranges in front of it.
Rgb BehindTheTrack(const Look& k) {
    // An estimate from the Look, without painting. With two ranges the result is 0.30 sky, 0.25 of
    // the first range and 0.45 of the second, so the nearest one counts most.
    Rgb c = Mix(k.mid, k.bottom, 0.5f);
    for (const Range& r : k.ranges) {
        if (r.kind != Skyline::None) c = Mix(c, r.color, 0.45f);
    }
    return c;
}

}  // namespace

// Uses layer 0, the picture a run opens with, and scales the channels alike so the bar keeps the
// hue and is merely darker.
engine::Color ThemeBarColor(int song) {
    const Rgb c = BehindTheTrack(LookOf(std::clamp(song, 0, kSongCount - 1), 0));
    constexpr float kDim = 0.55f;
    return {c.r * kDim, c.g * kDim, c.b * kDim, 1};
}

namespace {

/// The passes of a picture, in the order they are painted; a range's three passes come once
/// for each range.
enum class Pass : std::uint8_t {
    // NextPass adds 1 to the value, so this order is the painting order. The three range passes
    // must stay side by side for its jump back to work, Texture must come before Copy, and Done
    // must be last.
    Sky, Sun, StarsAndAim, Beams, Clouds, Stripes, RangeTop, RangeBody, RangeWindows, Grid, Bokeh, Vignette,
    Texture, Copy, Done
};

/// Passes that touch every pixel go in bands of rows; those that draw from the random
/// sequence (and the quick ones) go whole.
bool Banded(Pass pass) {
    // Passes not listed here run once for each band. One that draws random numbers has to be
    // listed, or it would draw and paint again for every band.
    switch (pass) {
        case Pass::StarsAndAim:
        case Pass::Clouds:
        case Pass::RangeTop:
        case Pass::RangeWindows:
        case Pass::Bokeh:
        case Pass::Texture:
        case Pass::Done: return false;
        default: return true;
    }
}

}  // namespace

// All that has to survive between two slices. The constructor fills the first four members by
// position, so they must stay first and in this order.
struct BackgroundPainting::State {
    Look look;
    Picture picture;
    engine::Random rng;
    int band;
    Pass pass = Pass::Sky;
    std::uint8_t range = 0;  ///< the range the range passes paint
    int from = 0;            ///< the first row of the slice to come
    engine::Texture texture{};
    // Filled by StarsAndAim and read by each slice of Beams.
    Beams beams{};
    // The edge of the current range: set by RangeTop, read by RangeBody and RangeWindows, then
    // overwritten for the next range.
    std::vector<float> top{};

    /// Whether this picture has the pass at all.
    bool Has(Pass p) const {
        // The answer for the range passes depends on the current range, so NextPass must move
        // range before it asks.
        switch (p) {
            case Pass::Sun: return look.sun != SunKind::None;
            case Pass::Beams: return look.beams > 0;
            case Pass::Stripes: return look.stripes > 0;
            case Pass::RangeTop:
            case Pass::RangeBody:
            case Pass::RangeWindows: return look.ranges[range].kind != Skyline::None;
            case Pass::Grid: return look.grid;
            default: return true;
        }
    }
    /// On to the next pass the picture has.
    void NextPass() {
        // The next pass starts again at the top row.
        from = 0;
        do {
            // After the windows of a range it goes back for the next one, until the last. A range
            // of kind None fails Has for all three of its passes, so the loop walks through them
            // to the following range, and after the third on to Grid.
            if (pass == Pass::RangeWindows && range + 1 < static_cast<int>(std::size(look.ranges))) {
                ++range;
                pass = Pass::RangeTop;
            } else {
                pass = static_cast<Pass>(static_cast<int>(pass) + 1);
            }
        } while (pass != Pass::Done && !Has(pass));
    }
    void Paint(Rows rows) {
        Picture& p = picture;
        const Look& k = look;
        // range never passes the last index, so this reference is valid in every pass, also those
        // that do not use it.
        const Range& r = k.ranges[range];
        switch (pass) {
            case Pass::Sky: PaintSky(p, k, rows); break;
            case Pass::Sun: PaintSun(p, k, rows); break;
            case Pass::StarsAndAim:
                // Stars first, then the aim: the same order of draws as in PaintBackground.
                PaintStars(p, k, rng);
                beams = AimBeams(k, rng);
                break;
            case Pass::Beams: PaintBeams(p, k, beams, rows); break;
            case Pass::Clouds: PaintClouds(p, k, rng); break;
            case Pass::Stripes: PaintStripes(p, k, rows); break;
            case Pass::RangeTop: RangeHeights(r, p, rng, top); break;
            case Pass::RangeBody: PaintRangeBody(p, k, r, top, rows); break;
            case Pass::RangeWindows: PaintRangeWindows(p, k, r, rng, top); break;
            case Pass::Grid: PaintGrid(p, k, rows); break;
            case Pass::Bokeh: PaintBokeh(p, k, rng); break;
            case Pass::Vignette: PaintVignette(p, rows); break;
            // The texture is made in a slice of its own, after the picture is finished and before
            // the first band is copied.
            case Pass::Texture: texture = engine::Texture(p.W(), p.H()); break;
            case Pass::Copy: p.CopyTo(texture, rows); break;
            case Pass::Done: break;
        }
    }
};

BackgroundPainting::BackgroundPainting(int song, int layer, int width, int height) {
    song = std::clamp(song, 0, kSongCount - 1);
    layer = std::clamp(layer, 0, 2);
    width = std::max(1, width);
    height = std::max(1, height);
    const int band = art::RowsPerSlice(width);
    // The seed differs for each song and layer (song 2, layer 1 gives 2 * 3 + 1 + 1000 = 1007) and
    // matches the one in PaintBackground, so a picture comes out the same every time and by either
    // route.
    state_.reset(new State{LookOf(song, layer), Picture(width, height),
                           engine::Random(static_cast<std::uint64_t>(song) * 3u + static_cast<std::uint64_t>(layer) + 1000u),
                           band});
}

// Defined here because deleting state_ needs the full definition of State.
BackgroundPainting::~BackgroundPainting() = default;

// Returns true when this call did some work, even if that was the last of it; false comes with the
// next call. Done() already tells after the last slice.
bool BackgroundPainting::PaintSlice() {
    State& s = *state_;
    if (s.pass == Pass::Done) return false;
    const int height = s.picture.H();
    if (!Banded(s.pass)) {
        s.Paint({0, height});
        s.NextPass();
        return true;
    }
    // The last band is cut at the height: 100 rows in bands of 16 end with rows 96 to 99.
    s.Paint({s.from, std::min(height, s.from + s.band)});
    s.from += s.band;
    if (s.from >= height) s.NextPass();
    return true;
}

bool BackgroundPainting::Done() const { return state_->pass == Pass::Done; }

// Paints whatever is left, which may be the whole picture, then moves the texture out. Call it
// once, as the move takes the result away from the State.
engine::Texture BackgroundPainting::Finish() {
    while (PaintSlice()) {
    }
    return std::move(state_->texture);
}

// Does in one call what the slices of BackgroundPainting do, with the same clamps, seed and order
// of passes.
engine::Texture PaintBackground(int song, int layer, int width, int height) {
    song = std::clamp(song, 0, kSongCount - 1);
    layer = std::clamp(layer, 0, 2);
    const Look k = LookOf(song, layer);
    Picture p(std::max(1, width), std::max(1, height));
    const Rows all{0, p.H()};
    engine::Random rng(static_cast<std::uint64_t>(song) * 3u + static_cast<std::uint64_t>(layer) + 1000u);
    std::vector<float> top;
    PaintSky(p, k, all);
    PaintSun(p, k, all);
    PaintStars(p, k, rng);
    // The aim is drawn as the argument is evaluated, right after the stars and before the clouds.
    PaintBeams(p, k, AimBeams(k, rng), all);
    PaintClouds(p, k, rng);
    PaintStripes(p, k, all);
    for (const Range& r : k.ranges) {
        // The sliced route skips such a range too, so neither draws anything for it.
        if (r.kind == Skyline::None) continue;
        RangeHeights(r, p, rng, top);
        PaintRangeBody(p, k, r, top, all);
        PaintRangeWindows(p, k, r, rng, top);
    }
    PaintGrid(p, k, all);
    PaintBokeh(p, k, rng);
    PaintVignette(p, all);
    engine::Texture t(p.W(), p.H());
    p.CopyTo(t, all);
    return t;
}

std::array<Color, 3> ThemeTileColors(int song) {
    song = std::clamp(song, 0, kSongCount - 1);
    std::array<Color, 3> colors{};
    for (int layer = 0; layer < 3; ++layer) {
        const Rgb behind = BehindTheTrack(LookOf(song, layer));
        // The opposite hue of what lies behind, bright on dark pictures and deeper on light ones.
        const float maxc = std::max({behind.r, behind.g, behind.b}), minc = std::min({behind.r, behind.g, behind.b});
        float hue = 0;
        // Grey has no hue; it stays at 0 and spares a division by zero.
        if (maxc > minc) {
            const float d = maxc - minc;
            // Negative when blue exceeds green, such as -30; Hsv wraps it. The exact comparison
            // holds because maxc is a copy of one of the channels.
            if (maxc == behind.r) hue = 60 * std::fmod((behind.g - behind.b) / d, 6.0f);
            else if (maxc == behind.g) hue = 60 * ((behind.b - behind.r) / d + 2);
            else hue = 60 * ((behind.r - behind.g) / d + 4);
        }
        const bool darkBehind = Luminance(behind) < 0.45f;
        // Example: (0.4, 0.6, 0.9) has hue 60 * (-0.2 / 0.5 + 4) = 216 and luminance 0.58, so it
        // counts as light; 216 + 165 wraps to 21, a deep orange at 0.80 and 0.80.
        const Rgb tile = darkBehind ? Hsv(hue + 165, 0.55f, 1.0f) : Hsv(hue + 165, 0.80f, 0.80f);
        colors[static_cast<std::size_t>(layer)] = {tile.r, tile.g, tile.b, 1};
    }
    return colors;
}

// Sides below 4 are raised to 4, so the texture may be larger than asked for.
engine::Texture PaintTileTop(int width, int height) {
    width = std::max(4, width);
    height = std::max(4, height);
    engine::Texture t(width, height);
    const float halfX = static_cast<float>(width) * 0.5f, halfY = static_cast<float>(height) * 0.5f;
    const float size = static_cast<float>(std::min(width, height));
    // Taken from the shorter side, so the corners stay round on a long tile.
    const float corner = size * 0.18f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Distance to a rounded rectangle's edge, negative inside.
            const float qx = std::fabs(static_cast<float>(x) + 0.5f - halfX) - (halfX - corner - 1);
            // The 1 keeps a clear margin for the soft edge. On a 100 by 100 tile with corner 18,
            // the middle row has outside = -0.5 at column 98, which is fully covered, and 0.5 at
            // column 99, which is clear.
            const float qy = std::fabs(static_cast<float>(y) + 0.5f - halfY) - (halfY - corner - 1);
            const float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f)) +
                                  std::min(std::max(qx, qy), 0.0f) - corner;
            const float cover = std::clamp(0.5f - outside, 0.0f, 1.0f);
            // A lighter rim frames the face.
            const float rim = Smooth(-size * 0.12f, 0.0f, outside);
            const float v = 0.9f + 0.1f * rim;
            t.SetPixel(x, y, engine::ToRgba8({v, v, v, cover}));
        }
    }
    return t;
}

}  // namespace hop::content
