/*
 * Paints the UI's buttons, panels and icons from signed distances and packs them into one atlas.
 * An icon is mostly a function from a point to a distance, negative inside, built by joining and
 * cutting simple shapes; Glyph fills it in white over a shadow, while coloured pictures fill their
 * own layers. The table kEntries ties a name and size to a paint function, and both the list of
 * names and the atlas recipes are read from it. Shape functions run for many pixels per fill, so
 * outlines that are costly to build are kept in statics.
 */
#include "content/art/ui_sprites.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content/art/sdf.h"

namespace hop::content::art {

using engine::Color;
using engine::Vec2;
namespace d = sdf;

namespace {

// An icon's cell spans 2 units, so one pixel is 1/64 of a unit.
constexpr int kIcon = 128;
constexpr Color kWhite{1, 1, 1, 1};
// Icons cast a faint shadow, so a white glyph still reads on a pale button.
constexpr Color kGlyphShadow{0.12f, 0.08f, 0.24f, 0.28f};

Color Mix(Color a, Color b, float t) { return engine::Lerp(a, b, t); }
// Scales the colour and keeps its alpha. A factor above 1 lightens instead, as Coin does with
// 1.05.
Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

/// A white glyph with its soft shadow just below it.
template <class Shape>
void Glyph(SpritePainter& p, const Shape& shape) {
    // Adding to the point moves the shape the other way: +0.05 in y draws the shadow 0.05 lower,
    // about 3 pixels on an icon.
    p.FillShaded([&](Vec2 q) { return shape(q + Vec2{0, 0.05f}); }, [](Vec2) { return kGlyphShadow; }, 0.08f);
    p.Fill(shape, kWhite);
}

// --- buttons and panels --------------------------------------------------------------------

/// A button face: a soft drop shadow, a darker lip below, the face and a light band on its
/// upper half. White ones keep every layer at or below white, so a tint colours them whole.
void PaintButton(SpritePainter& p, Color face, int shape, bool pale) {
    // Kind 1 is drawn as circles sized by the height alone, so its cell should be square.
    const bool round = shape == 1;
    // Wide buttons end in half circles; a square one keeps its corners.
    const float cornerScale = shape == 2 ? 0.38f : 1.0f;
    const float a = p.Aspect();
    const float inset = 0.08f;
    // The body reaches from -0.8 to 0.92 in y once its centre is raised by 0.06. The room left
    // below holds the lip and the shadow: moved down 0.12 and fading 0.05 past its edge, the
    // shadow ends at -0.97, still inside the cell.
    const Vec2 half{a - inset, 1 - inset - 0.06f};
    // The one outline that shadow, lip and face share, moved by dy. The min keeps the corner
    // radius within half the height: 0.78 for wide buttons, and 0.38 of that, 0.30, for square
    // ones.
    auto body = [&](Vec2 q, float dy) {
        const Vec2 c{0, 0.06f + dy};
        return round ? d::Circle(q, c, half.y)
                     : d::Box(q, c, half, std::min(half.y, 0.5f * half.y + 0.35f) * cornerScale);
    };
    const Color lip = Darker(face, 0.74f);
    // A tint can only darken, so a pale face gets its light by starting from 0.94 and rising
    // towards the face colour; a coloured one is lightened towards white.
    const Color highlight = pale ? face : Mix(face, kWhite, 0.35f);
    const Color main = pale ? Darker(face, 0.94f) : face;
    p.FillShaded([&](Vec2 q) { return body(q, -0.12f); }, [](Vec2) { return Color{0.05f, 0.02f, 0.15f, 0.3f}; },
                 0.1f);
    // Painted before the face, which then covers all but the lowest 0.1 units, about 6 pixels of a
    // 128 pixel button.
    p.Fill([&](Vec2 q) { return body(q, -0.1f); }, lip);
    p.FillShaded([&](Vec2 q) { return body(q, 0); },
                 [&](Vec2 q) {
                     // A gentle top-to-bottom light, brightest just under the top edge.
                     const float t = std::clamp((q.y - 0.06f + half.y) / (2 * half.y), 0.0f, 1.0f);
                     // Squaring t holds the light near the top: 0.15 of the highlight at mid
                     // height, 0.6 at the top edge.
                     return Mix(main, highlight, t * t * 0.6f);
                 });
    // The glossy band on the upper half.
    p.Fill(
        [&](Vec2 q) {
            // Centred at 0.447 with half height 0.258, so on box buttons the band runs from 0.19
            // to 0.70, clear of the face's top at 0.92.
            const Vec2 c{0, 0.06f + half.y * 0.45f};
            const Vec2 h{half.x - 0.22f, half.y * 0.3f};
            return round ? d::Circle(q, c + Vec2{0, 0.0f}, half.y * 0.45f)
                         : d::Box(q, c, {std::max(h.x, 0.05f), h.y}, h.y * cornerScale);
        },
        {highlight.r, highlight.g, highlight.b, 0.45f});
}

// The border is no stroke: the whole card is filled with its colour, then a slightly smaller card
// goes on top. A fill with alpha below 1, like PanelDark's, lets a little of the border colour
// through.
void PaintPanel(SpritePainter& p, Color fill, Color border) {
    const float a = p.Aspect();
    const Vec2 half{a - 0.06f, 0.94f};
    auto card = [&](Vec2 q) { return d::Box(q, {0, 0}, half, 0.22f); };
    p.FillShaded([&](Vec2 q) { return card(q + Vec2{0, 0.03f}); }, [](Vec2) { return Color{0.05f, 0.02f, 0.15f, 0.35f}; },
                 0.08f);
    p.Fill(card, border);
    // An inset of 0.035 units leaves a border of about 5.6 pixels at 320 high. The radius shrinks
    // with it, from 0.22 to 0.19, to keep the border even round the corners.
    p.FillShaded([&](Vec2 q) { return d::Box(q, {0, 0}, {half.x - 0.035f, half.y - 0.035f}, 0.19f); },
                 [&](Vec2 q) { return Mix(fill, Darker(fill, 0.92f), (0.94f - q.y) / 1.88f); });
}

// --- icons ---------------------------------------------------------------------------------

float Play(Vec2 q) {
    const Vec2 tri[] = {{-0.36f, 0.52f}, {-0.36f, -0.52f}, {0.56f, 0}};
    // Taking 0.1 off the distance grows the outline by 0.1 and rounds its corners. The tip at 0.56
    // thus reaches 0.66, which counts when placing points near the cell's edge. Other polygons
    // here do the same with smaller amounts.
    return d::Polygon(q, tri) - 0.1f;
}

float Pause(Vec2 q) {
    return d::Union(d::Box(q, {-0.26f, 0}, {0.15f, 0.58f}, 0.1f), d::Box(q, {0.26f, 0}, {0.15f, 0.58f}, 0.1f));
}

float Home(Vec2 q) {
    const Vec2 roof[] = {{-0.72f, 0.04f}, {0, 0.7f}, {0.72f, 0.04f}};
    float s = d::Polygon(q, roof) - 0.06f;
    s = d::Union(s, d::Box(q, {0, -0.32f}, {0.5f, 0.4f}, 0.08f));
    s = d::Union(s, d::Box(q, {0.42f, 0.42f}, {0.09f, 0.2f}, 0.03f));
    // The door is cut last, or a later union would fill it again. It reaches down to -0.76, past
    // the wall's foot at -0.72, so it stands open at the bottom.
    return d::Subtract(s, d::Box(q, {0, -0.46f}, {0.14f, 0.3f}, 0.07f));
}

float Replay(Vec2 q) {
    // The ring runs anticlockwise from 50 to 330 degrees and leaves an 80 degree gap on the right
    // for the arrow head.
    const float r = 0.5f, from = 50;
    float s = d::Arc(q, {0, 0}, r, 0.11f, from, 330);
    // The arrow head at the open end, pointing on round the circle.
    const float a = from * engine::kDegToRad;
    // at is the ring's end at 50 degrees, about (0.32, 0.38). along is the clockwise tangent
    // there, so the head's tip points into the gap.
    const Vec2 at{std::cos(a) * r, std::sin(a) * r}, out{std::cos(a), std::sin(a)}, along{std::sin(a), -std::cos(a)};
    const Vec2 head[] = {at + out * 0.27f, at - out * 0.27f, at + along * 0.3f};
    return d::Union(s, d::Polygon(q, head) - 0.04f);
}

float Share(Vec2 q) {
    const Vec2 top{0.4f, 0.48f}, left{-0.42f, 0}, bottom{0.4f, -0.48f};
    float s = d::Union(d::Segment(q, left, top, 0.07f), d::Segment(q, left, bottom, 0.07f));
    s = d::Union(s, d::Circle(q, top, 0.21f));
    s = d::Union(s, d::Circle(q, left, 0.21f));
    return d::Union(s, d::Circle(q, bottom, 0.21f));
}

float Star(Vec2 q) {
    // Built on the first call and kept, because the shape is evaluated for block centres and edge
    // pixels in each fill.
    static const std::vector<Vec2> star = d::StarOutline({0, -0.04f}, 0.78f, 0.36f, 5);
    return d::Polygon(q, star) - 0.05f;
}

float Speaker(Vec2 q) {
    // Shared by SoundOn and SoundOff, which both move it 0.08 to the left to make room for the
    // waves or the cross.
    const Vec2 cone[] = {{-0.5f, 0.22f}, {-0.08f, 0.56f}, {-0.08f, -0.56f}, {-0.5f, -0.22f}};
    return d::Union(d::Box(q, {-0.58f, 0}, {0.14f, 0.22f}, 0.06f), d::Polygon(q, cone) - 0.05f);
}

float SoundOn(Vec2 q) {
    float s = Speaker(q + Vec2{0.08f, 0});
    // Both waves share the centre (-0.05, 0) and open to the right, 50 degrees either side of the
    // x axis.
    s = d::Union(s, d::Arc(q, {-0.05f, 0}, 0.3f, 0.075f, -50, 50));
    return d::Union(s, d::Arc(q, {-0.05f, 0}, 0.58f, 0.075f, -50, 50));
}

float SoundOff(Vec2 q) {
    float s = Speaker(q + Vec2{0.08f, 0});
    const Vec2 c{0.42f, 0};
    s = d::Union(s, d::Segment(q, c + Vec2{-0.2f, 0.2f}, c + Vec2{0.2f, -0.2f}, 0.075f));
    return d::Union(s, d::Segment(q, c + Vec2{-0.2f, -0.2f}, c + Vec2{0.2f, 0.2f}, 0.075f));
}

float Note(Vec2 q) {
    // Two beamed notes.
    float s = d::Circle(d::Rotate(q, 20, {-0.36f, -0.5f}), {-0.36f, -0.5f}, 0.2f);
    s = d::Union(s, d::Circle(d::Rotate(q, 20, {0.4f, -0.36f}), {0.4f, -0.36f}, 0.2f));
    s = d::Union(s, d::Box(q, {-0.21f, 0.05f}, {0.06f, 0.55f}));
    s = d::Union(s, d::Box(q, {0.55f, 0.19f}, {0.06f, 0.55f}));
    // The beam's outer corners sit on the stems' outer edges and tops: the left stem starts at x =
    // -0.27 and ends at y = 0.6, the right one stops at x = 0.61 and y = 0.74. Move a stem and
    // these points must follow.
    const Vec2 beam[] = {{-0.27f, 0.6f}, {0.61f, 0.74f}, {0.61f, 0.5f}, {-0.27f, 0.36f}};
    return d::Union(s, d::Polygon(q, beam) - 0.02f);
}

float MusicOff(Vec2 q) {
    const Vec2 a{-0.66f, 0.66f}, b{0.66f, -0.66f};
    // The note is first cut along a broad stroke, then a thinner slash is laid in the cut, leaving
    // a gap on both sides. Cutting after the union would take the slash away too.
    return d::Union(d::Subtract(Note(q), d::Segment(q, a, b, 0.16f)), d::Segment(q, a, b, 0.07f));
}

float Video(Vec2 q) {
    const Vec2 lens[] = {{0.28f, 0}, {0.74f, 0.34f}, {0.74f, -0.34f}};
    const float s = d::Union(d::Box(q, {-0.16f, 0}, {0.5f, 0.38f}, 0.13f), d::Polygon(q, lens) - 0.05f);
    const Vec2 play[] = {{-0.3f, 0.17f}, {-0.3f, -0.17f}, {0.0f, 0}};
    // A hole rather than a darker layer, since a glyph has only one colour.
    return d::Subtract(s, d::Polygon(q, play) - 0.03f);
}

float Face(Vec2 q) {
    float s = d::Circle(q, {0, 0}, 0.72f);
    s = d::Subtract(s, d::Circle(q, {-0.25f, 0.14f}, 0.1f));
    s = d::Subtract(s, d::Circle(q, {0.25f, 0.14f}, 0.1f));
    // With y up, 205 to 335 degrees is the lower part of the circle, which makes the mouth a
    // smile.
    return d::Subtract(s, d::Arc(q, {0, 0.02f}, 0.36f, 0.065f, 205, 335));
}

float Gear(Vec2 q) {
    float s = d::Circle(q, {0, 0}, 0.5f);
    for (int i = 0; i < 8; ++i) {
        // Turning the point instead of the tooth lets one upright box serve for all eight, 45
        // degrees apart. A tooth starts at 0.44, inside the disc's radius of 0.5, so no seam
        // shows.
        const Vec2 r = d::Rotate(q, 45.0f * static_cast<float>(i));
        s = d::Union(s, d::Box(r, {0, 0.6f}, {0.14f, 0.16f}, 0.05f));
    }
    return d::Subtract(s, d::Circle(q, {0, 0}, 0.2f));
}

float Close(Vec2 q) {
    return d::Union(d::Segment(q, {-0.48f, -0.48f}, {0.48f, 0.48f}, 0.12f),
                    d::Segment(q, {-0.48f, 0.48f}, {0.48f, -0.48f}, 0.12f));
}

float Back(Vec2 q) {
    float s = d::Segment(q, {-0.48f, 0}, {0.55f, 0}, 0.12f);
    s = d::Union(s, d::Segment(q, {-0.5f, 0}, {-0.08f, 0.44f}, 0.12f));
    return d::Union(s, d::Segment(q, {-0.5f, 0}, {-0.08f, -0.44f}, 0.12f));
}

float Lock(Vec2 q) {
    float s = d::Box(q, {0, -0.26f}, {0.52f, 0.42f}, 0.13f);
    s = d::Union(s, d::Arc(q, {0, 0.2f}, 0.3f, 0.1f, 0, 180));
    // These two short legs join the shackle's arc, which ends at y = 0.2, to the body, whose top
    // is at 0.16; they span 0.04 to 0.22 and overlap both.
    s = d::Union(s, d::Box(q, {-0.3f, 0.13f}, {0.1f, 0.09f}));
    s = d::Union(s, d::Box(q, {0.3f, 0.13f}, {0.1f, 0.09f}));
    s = d::Subtract(s, d::Circle(q, {0, -0.18f}, 0.1f));
    return d::Subtract(s, d::Box(q, {0, -0.36f}, {0.045f, 0.14f}, 0.04f));
}

float Bird(Vec2 q) {
    // A round little bird of our own, looking up to the right.
    float s = d::Circle(q, {-0.08f, -0.1f}, 0.44f);
    s = d::Union(s, d::Circle(q, {0.26f, 0.26f}, 0.27f));
    const Vec2 beak[] = {{0.46f, 0.38f}, {0.8f, 0.3f}, {0.48f, 0.18f}};
    s = d::Union(s, d::Polygon(q, beak) - 0.02f);
    const Vec2 tail[] = {{-0.4f, 0.02f}, {-0.86f, 0.42f}, {-0.78f, 0.08f}, {-0.9f, -0.12f}, {-0.44f, -0.3f}};
    s = d::Union(s, d::Polygon(q, tail) - 0.02f);
    // The eye and the wing are cut only after body, head, beak and tail are joined, so no later
    // part covers them.
    s = d::Subtract(s, d::Circle(q, {0.32f, 0.32f}, 0.065f));
    // The wing, folded along the back: a curve cut into the body behind the head.
    return d::Subtract(s, d::Arc(q, {0.12f, -0.2f}, 0.36f, 0.05f, 110, 190));
}

float Bubble(Vec2 q) {
    float s = d::Box(q, {0, 0.12f}, {0.72f, 0.5f}, 0.32f);
    const Vec2 tail[] = {{-0.42f, -0.22f}, {-0.55f, -0.74f}, {0.02f, -0.3f}};
    s = d::Union(s, d::Polygon(q, tail) - 0.04f);
    // Three dots at x = -0.3, 0 and 0.3, on the middle line of the box.
    for (int i = -1; i <= 1; ++i) s = d::Subtract(s, d::Circle(q, {0.3f * static_cast<float>(i), 0.12f}, 0.095f));
    return s;
}

float Shield(Vec2 q) {
    // The left half mirrors the right by hand: a point changed on one side needs its twin changed
    // on the other.
    const Vec2 shape[] = {{0, 0.78f},     {0.62f, 0.58f},  {0.6f, 0.06f},  {0.46f, -0.36f}, {0.0f, -0.8f},
                          {-0.46f, -0.36f}, {-0.6f, 0.06f}, {-0.62f, 0.58f}};
    float s = d::Polygon(q, shape) - 0.04f;
    const float tick = d::Union(d::Segment(q, {-0.26f, 0.0f}, {-0.06f, -0.22f}, 0.08f),
                                d::Segment(q, {-0.06f, -0.22f}, {0.3f, 0.24f}, 0.08f));
    return d::Subtract(s, tick);
}

float Power(Vec2 q) {
    // 415 is 55 degrees after a full turn, so the arc runs the long way round and leaves 55 to 125
    // degrees open at the top, where the upright stroke passes.
    return d::Union(d::Arc(q, {0, -0.06f}, 0.52f, 0.11f, 125, 415), d::Segment(q, {0, 0.05f}, {0, 0.72f}, 0.11f));
}

float Chevron(Vec2 q, float dir) {
    // Pointing left for dir 1 and mirrored to point right for -1. Other values would stretch x and
    // make the distances wrong.
    const Vec2 m{q.x * dir, q.y};
    return d::Union(d::Segment(m, {0.22f, 0.52f}, {-0.22f, 0}, 0.15f), d::Segment(m, {-0.22f, 0}, {0.22f, -0.52f}, 0.15f));
}

float Hand(Vec2 q) {
    // The raised finger, its tip centred at (-0.1, 0.5); HandHint centres its ripple just above
    // that point.
    float s = d::Segment(q, {-0.1f, -0.1f}, {-0.1f, 0.5f}, 0.14f);
    s = d::Union(s, d::Box(q, {0.08f, -0.42f}, {0.38f, 0.32f}, 0.2f));
    s = d::Union(s, d::Circle(q, {0.2f, -0.12f}, 0.13f));
    s = d::Union(s, d::Circle(q, {0.42f, -0.18f}, 0.12f));
    return d::Union(s, d::Segment(q, {-0.3f, -0.42f}, {-0.48f, -0.14f}, 0.11f));
}

float Check(Vec2 q) {
    return d::Union(d::Segment(q, {-0.52f, 0.02f}, {-0.16f, -0.36f}, 0.14f),
                    d::Segment(q, {-0.16f, -0.36f}, {0.54f, 0.42f}, 0.14f));
}

float Plus(Vec2 q) {
    return d::Union(d::Box(q, {0, 0}, {0.14f, 0.58f}, 0.1f), d::Box(q, {0, 0}, {0.58f, 0.14f}, 0.1f));
}

float Sparkle(Vec2 q) {
    static const std::vector<Vec2> star = d::StarOutline({0, 0}, 0.86f, 0.2f, 4);
    return d::Polygon(q, star) - 0.03f;
}

float More(Vec2 q) {
    // Starts far outside everything, so the first union simply yields the first square.
    float s = 1e9f;
    for (int i = 0; i < 4; ++i) {
        // The low bit of i picks the column and the high bit the row: i = 2 is the top left
        // square. Half sizes of 0.22 at 0.3 from the axes leave gaps of 0.16.
        const Vec2 c{i % 2 ? 0.3f : -0.3f, i / 2 ? 0.3f : -0.3f};
        s = d::Union(s, d::Box(q, c, {0.22f, 0.22f}, 0.09f));
    }
    return s;
}

// Pictures in colour.

void Coin(SpritePainter& p) {
    const Color edge{0.86f, 0.5f, 0.08f, 1}, gold{1.0f, 0.78f, 0.18f, 1}, light{1.0f, 0.9f, 0.45f, 1};
    p.FillShaded([](Vec2 q) { return d::Circle(q, {0, -0.06f}, 0.84f); }, [](Vec2) { return kGlyphShadow; }, 0.08f);
    // The rim is larger than the face and sits 0.06 lower, so it shows 0.16 below but only 0.04
    // above, which gives the coin its thickness.
    p.Fill([](Vec2 q) { return d::Circle(q, {0, -0.04f}, 0.82f); }, edge);
    p.FillShaded([](Vec2 q) { return d::Circle(q, {0, 0.02f}, 0.72f); },
                 [&](Vec2 q) { return Mix(gold, light, std::clamp(q.y * 0.7f + 0.4f, 0.0f, 1.0f)); });
    p.Fill([](Vec2 q) { return d::Ring(q, {0, 0.02f}, 0.58f, 0.025f); }, edge);
    static const std::vector<Vec2> star = d::StarOutline({0, 0.0f}, 0.36f, 0.16f, 5);
    // A dark star, then the same one in light 0.03 higher: the dark sliver left below makes it
    // look raised.
    p.Fill([](Vec2 q) { return d::Polygon(q, star) - 0.03f; }, Darker(edge, 1.05f));
    p.Fill([](Vec2 q) { return d::Polygon(q + Vec2{0, -0.03f}, star) - 0.03f; }, light);
    p.Fill([](Vec2 q) { return d::Circle(q, {-0.32f, 0.38f}, 0.09f); }, {1, 1, 1, 0.7f});
}

void Gift(SpritePainter& p) {
    const Color box{1.0f, 0.42f, 0.58f, 1}, lid{1.0f, 0.56f, 0.68f, 1}, ribbon{1.0f, 0.86f, 0.3f, 1};
    const Color ribbonDark{0.95f, 0.68f, 0.16f, 1};
    auto body = [](Vec2 q) { return d::Box(q, {0, -0.3f}, {0.6f, 0.44f}, 0.1f); };
    auto cover = [](Vec2 q) { return d::Box(q, {0, 0.22f}, {0.72f, 0.15f}, 0.08f); };
    // Body and lid are joined into one shape for the shadow; filled separately, the translucent
    // layers would darken where they overlap.
    p.FillShaded([&](Vec2 q) { return d::Union(body(q + Vec2{0, 0.05f}), cover(q + Vec2{0, 0.05f})); },
                 [](Vec2) { return kGlyphShadow; }, 0.08f);
    // The bow: two loops and a knot.
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        // The loops lean outwards, mirrored by s, and go down before the lid so that it hides
        // their lower ends.
        p.Fill([s](Vec2 q) { return d::Ring(d::Rotate(q, 25 * s, {0.22f * s, 0.5f}), {0.22f * s, 0.5f}, 0.13f, 0.06f); },
               ribbonDark);
    }
    p.Fill(body, box);
    p.Fill([](Vec2 q) { return d::Box(q, {0, -0.3f}, {0.6f, 0.08f}, 0.0f) - 0.0f; }, {0.9f, 0.32f, 0.5f, 0.5f});
    p.Fill(cover, lid);
    // The upright ribbon is clipped to the outline of box and lid, so it stops at their edges. The
    // sizes repeat those in body and cover and must change with them.
    p.Fill([](Vec2 q) { return d::Intersect(d::Box(q, {0, -0.1f}, {0.12f, 0.7f}), d::Union(d::Box(q, {0, -0.3f}, {0.6f, 0.44f}, 0.1f), d::Box(q, {0, 0.22f}, {0.72f, 0.15f}, 0.08f))); },
           ribbon);
    p.Fill([](Vec2 q) { return d::Circle(q, {0, 0.42f}, 0.1f); }, ribbon);
}

void Crown(SpritePainter& p) {
    const Color gold{1.0f, 0.78f, 0.2f, 1}, dark{0.9f, 0.55f, 0.1f, 1}, gem{1.0f, 0.4f, 0.55f, 1};
    const Vec2 shape[] = {{-0.7f, -0.42f}, {-0.78f, 0.42f}, {-0.36f, 0.04f}, {0, 0.6f},
                          {0.36f, 0.04f},  {0.78f, 0.42f},  {0.7f, -0.42f}};
    auto crown = [&](Vec2 q) { return d::Polygon(q, shape) - 0.06f; };
    p.FillShaded([&](Vec2 q) { return crown(q + Vec2{0, 0.05f}); }, [](Vec2) { return kGlyphShadow; }, 0.08f);
    p.Fill(crown, dark);
    // Moved up 0.05 and shrunk by adding 0.03 to the distance, so the dark crown beneath stays
    // visible as an outline, heaviest along the bottom.
    p.Fill([&](Vec2 q) { return crown(q + Vec2{0, -0.05f}) + 0.03f; }, gold);
    p.Fill([](Vec2 q) { return d::Box(q, {0, -0.36f}, {0.66f, 0.08f}, 0.04f); }, dark);
    // The gems sit 0.08 above the three tips of the outline, at y = 0.42, 0.6 and 0.42.
    for (const Vec2 c : {Vec2{-0.78f, 0.5f}, Vec2{0, 0.68f}, Vec2{0.78f, 0.5f}}) {
        p.Fill([c](Vec2 q) { return d::Circle(q, c, 0.1f); }, gem);
    }
}

void Sunburst(SpritePainter& p) {
    // Twelve soft rays, fading towards their tips.
    p.FillShaded(
        [](Vec2 q) {
            const float r = d::Length(q);
            const float a = std::atan2(q.y, q.x);
            const float sector = 2 * engine::kPi / 12;
            // Folds the angle onto the nearest ray: with rays 30 degrees apart, 50 degrees rounds
            // to the ray at 60 and is 10 off. One formula then serves all twelve.
            const float off = std::fabs(a - sector * std::round(a / sector));
            // Rays widen outwards, but more slowly than the space between them. Within about r =
            // 0.4 neighbours merge; at the rim each is 0.19 to a side, with a gap between them.
            const float halfWidth = 0.04f + r * 0.16f;
            return d::Intersect(r * std::sin(std::min(off, engine::kPi * 0.5f)) - halfWidth, r - 0.96f);
        },
        [](Vec2 q) {
            const float r = d::Length(q);
            return Color{1, 1, 1, std::clamp(1.0f - r / 0.96f, 0.0f, 1.0f) * 0.9f + 0.1f};
        });
    // A round glow over the middle, its alpha falling from 0.6 at the centre to 0.1 at r = 0.5,
    // with a broad edge fading out what is left.
    p.FillShaded([](Vec2 q) { return d::Circle(q, {0, 0}, 0.5f); },
                 [](Vec2 q) { return Color{1, 1, 1, std::clamp(0.6f - d::Length(q), 0.0f, 0.6f)}; }, 0.3f);
}

void Spinner(SpritePainter& p) {
    p.FillShaded([](Vec2 q) { return d::Arc(q, {0, 0}, 0.62f, 0.12f, -60, 240); },
                 [](Vec2 q) {
                     // Measures the angle from the arc's start at -60 degrees, so alpha rises
                     // along the arc from 0.15 to 1.
                     float a = std::atan2(q.y, q.x) * engine::kRadToDeg + 60;
                     // atan2 jumps from 180 to -180 degrees on the left. Without the wrap the last
                     // stretch of the arc would turn transparent: its end at 240 comes back as
                     // -120, giving -60 here, and must count as 300.
                     if (a < 0) a += 360;
                     return Color{1, 1, 1, std::clamp(0.15f + a / 300.0f, 0.0f, 1.0f)};
                 });
}

void HandHint(SpritePainter& p) {
    // A tapping hand, outlined so it shows on any ground, with a ripple at the fingertip.
    p.Fill([](Vec2 q) { return Hand(q) - 0.07f; }, {0.18f, 0.12f, 0.32f, 0.85f});
    // Covers the dark, 0.07 larger hand painted just before, leaving that as the outline.
    p.Fill(Hand, kWhite);
    p.Fill([](Vec2 q) { return d::Arc(q, {-0.1f, 0.52f}, 0.32f, 0.045f, 30, 150); }, kWhite);
}

struct Entry {
    std::string_view name;
    int width, height;
    // A plain function pointer, which keeps the table constexpr; painters therefore can't carry
    // captured state.
    void (*paint)(SpritePainter&);
};

template <float (*Shape)(Vec2)>
void GlyphOf(SpritePainter& p) {
    // With the shape as a template argument, each icon gets its own function of the type
    // Entry::paint wants.
    Glyph(p, Shape);
}

// Chevron takes a direction as well as a point, so it can't go through GlyphOf.
void ArrowLeft(SpritePainter& p) { Glyph(p, [](Vec2 q) { return Chevron(q, 1); }); }
void ArrowRight(SpritePainter& p) { Glyph(p, [](Vec2 q) { return Chevron(q, -1); }); }

// White buttons to tint, and a few ready in colour.
constexpr Color kYellow{1.0f, 0.78f, 0.22f, 1}, kBlue{0.3f, 0.62f, 1.0f, 1}, kPink{1.0f, 0.45f, 0.62f, 1},
    kGreen{0.3f, 0.84f, 0.55f, 1}, kPurple{0.6f, 0.45f, 1.0f, 1};

// Kinds: 0 wide, 1 round, 2 square.
template <int Kind>
void WhiteButton(SpritePainter& p) {
    PaintButton(p, kWhite, Kind, true);
}
template <int Kind, int Colour>
void ColourButton(SpritePainter& p) {
    // The second template argument indexes this list, so its order must agree with the colour
    // names in kEntries.
    constexpr Color colours[] = {kYellow, kBlue, kPink, kGreen, kPurple};
    PaintButton(p, colours[Colour], Kind, false);
}

void Panel(SpritePainter& p) { PaintPanel(p, kWhite, {0.9f, 0.9f, 0.94f, 1}); }
void PanelDark(SpritePainter& p) { PaintPanel(p, {0.13f, 0.1f, 0.27f, 0.92f}, {0.62f, 0.48f, 1.0f, 0.95f}); }

// A new line here is enough to add a sprite to both the names and the atlas. Names must be unique,
// because Find returns the first match, and widths at most 1016, the atlas's 1024 less 4 pixels of
// padding either side.
constexpr Entry kEntries[] = {
    {"ButtonWide", 384, 128, WhiteButton<0>},
    {"ButtonPill", 512, 128, WhiteButton<0>},
    {"ButtonHalf", 256, 128, WhiteButton<0>},
    {"ButtonRound", 128, 128, WhiteButton<1>},
    {"ButtonSquare", 128, 128, WhiteButton<2>},
    {"ButtonWideYellow", 384, 128, ColourButton<0, 0>},
    {"ButtonWideBlue", 384, 128, ColourButton<0, 1>},
    {"ButtonWidePink", 384, 128, ColourButton<0, 2>},
    {"ButtonWideGreen", 384, 128, ColourButton<0, 3>},
    {"ButtonWidePurple", 384, 128, ColourButton<0, 4>},
    {"ButtonRoundYellow", 128, 128, ColourButton<1, 0>},
    {"ButtonRoundBlue", 128, 128, ColourButton<1, 1>},
    {"ButtonRoundPink", 128, 128, ColourButton<1, 2>},
    {"ButtonRoundGreen", 128, 128, ColourButton<1, 3>},
    {"ButtonRoundPurple", 128, 128, ColourButton<1, 4>},
    {"Panel", 256, 320, Panel},
    {"PanelDark", 256, 320, PanelDark},
    {"Play", kIcon, kIcon, GlyphOf<Play>},
    {"Pause", kIcon, kIcon, GlyphOf<Pause>},
    {"Home", kIcon, kIcon, GlyphOf<Home>},
    {"Replay", kIcon, kIcon, GlyphOf<Replay>},
    {"Share", kIcon, kIcon, GlyphOf<Share>},
    {"Rate", kIcon, kIcon, GlyphOf<Star>},
    {"SoundOn", kIcon, kIcon, GlyphOf<SoundOn>},
    {"SoundOff", kIcon, kIcon, GlyphOf<SoundOff>},
    {"MusicOn", kIcon, kIcon, GlyphOf<Note>},
    {"MusicOff", kIcon, kIcon, GlyphOf<MusicOff>},
    {"Video", kIcon, kIcon, GlyphOf<Video>},
    {"Character", kIcon, kIcon, GlyphOf<Face>},
    {"Settings", kIcon, kIcon, GlyphOf<Gear>},
    {"Close", kIcon, kIcon, GlyphOf<Close>},
    {"Back", kIcon, kIcon, GlyphOf<Back>},
    {"Lock", kIcon, kIcon, GlyphOf<Lock>},
    {"Tweet", kIcon, kIcon, GlyphOf<Bird>},
    {"Feed", kIcon, kIcon, GlyphOf<Bubble>},
    {"Privacy", kIcon, kIcon, GlyphOf<Shield>},
    {"Quit", kIcon, kIcon, GlyphOf<Power>},
    {"ArrowLeft", kIcon, kIcon, ArrowLeft},
    {"ArrowRight", kIcon, kIcon, ArrowRight},
    {"Check", kIcon, kIcon, GlyphOf<Check>},
    {"Plus", kIcon, kIcon, GlyphOf<Plus>},
    {"More", kIcon, kIcon, GlyphOf<More>},
    {"Sparkle", kIcon, kIcon, GlyphOf<Sparkle>},
    {"Hand", kIcon, kIcon, HandHint},
    {"Coin", kIcon, kIcon, Coin},
    {"Gift", kIcon, kIcon, Gift},
    {"Crown", kIcon, kIcon, Crown},
    {"Spinner", kIcon, kIcon, Spinner},
    {"Sunburst", 256, 256, Sunburst},
};

// Built at compile time in the table's order, so the names can't drift from what is painted.
constexpr std::array<std::string_view, std::size(kEntries)> kNames = [] {
    std::array<std::string_view, std::size(kEntries)> names{};
    for (std::size_t i = 0; i < std::size(kEntries); ++i) names[i] = kEntries[i].name;
    return names;
}();

}  // namespace

// The span points at static storage and stays valid for the whole run; asking for the names paints
// nothing.
std::span<const std::string_view> UiSpriteNames() { return kNames; }

namespace {
std::vector<SpriteRecipe> UiRecipes() {
    std::vector<SpriteRecipe> recipes;
    recipes.reserve(std::size(kEntries));
    // Keeps the table's order, which Pack also keeps among sprites of equal height, so reordering
    // kEntries moves regions in the texture.
    for (const Entry& e : kEntries) recipes.push_back({std::string(e.name), e.width, e.height, e.paint});
    return recipes;
}
}  // namespace

// The two panels and the sunburst fill the first shelf up to x = 784; the 384 wide button no
// longer fits there and starts the next shelf at y = 328.
std::unique_ptr<SpriteAtlas> MakeUiAtlas() { return SpriteAtlas::Paint("UI", UiRecipes(), 1024, 4); }

// Takes the same name, recipes, width and padding as MakeUiAtlas, so that both give the same
// layout; change them together.
std::unique_ptr<AtlasPainting> BeginUiAtlas() { return std::make_unique<AtlasPainting>("UI", UiRecipes(), 1024, 4); }

}  // namespace hop::content::art
