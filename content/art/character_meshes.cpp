#include "content/art/character_meshes.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/art/mesh_builder.h"
#include "content/art/sdf.h"

namespace hop::content::art {

using engine::Color;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr Color kInk{0.1f, 0.08f, 0.12f, 1};

/// A point on a sphere of `radius` around `centre`, seen from the front (-z): `yawDeg` to
/// the model's left or right, `pitchDeg` up or down.
Vec3 OnFront(Vec3 centre, float radius, float yawDeg, float pitchDeg) {
    const float yaw = yawDeg * engine::kDegToRad, pitch = pitchDeg * engine::kDegToRad;
    return centre + Vec3{std::sin(yaw) * std::cos(pitch), std::sin(pitch), -std::cos(yaw) * std::cos(pitch)} * radius;
}

/// Two round eyes set into the front of a head.
void Eyes(MeshBuilder& b, Vec3 centre, float radius, float spreadDeg, float pitchDeg, float size, Color c) {
    for (int side = -1; side <= 1; side += 2) {
        const Vec3 at = OnFront(centre, radius - size * 0.35f, spreadDeg * static_cast<float>(side), pitchDeg);
        b.Sphere({at, Quat::Euler(pitchDeg, -spreadDeg * static_cast<float>(side), 0), {size, size * 1.15f, size * 0.6f}}, c,
                 12, 8);
    }
}

/// Two flat blushes on the cheeks.
void Cheeks(MeshBuilder& b, Vec3 centre, float radius, float spreadDeg, float pitchDeg, float size, Color c) {
    for (int side = -1; side <= 1; side += 2) {
        const float yaw = spreadDeg * static_cast<float>(side);
        const Vec3 at = OnFront(centre, radius - size * 0.15f, yaw, pitchDeg);
        b.Sphere({at, Quat::Euler(pitchDeg, -yaw, 0), {size, size * 0.62f, size * 0.22f}}, c, 12, 6);
    }
}

/// A curved line (a smile or a closed eye) across the front, as an arc of a thin ring
/// standing facing -z.
void Arc(MeshBuilder& b, Vec3 at, float radius, float thickness, float fromDeg, float toDeg, Color c, float tiltDeg = 0) {
    b.Torus({at, Quat::Euler(-90, 0, tiltDeg)}, radius, thickness, c, 10, 6, fromDeg, toDeg);
}

// --- the roster ----------------------------------------------------------------------------

void Pip(MeshBuilder& b, Color body) {
    const Color beak{1.0f, 0.52f, 0.12f, 1}, tuft = Shade(body, 0.93f), wing{1.0f, 0.76f, 0.16f, 1};
    const Vec3 c{0, -0.02f, 0};
    b.Sphere({c, {}, {0.47f, 0.46f, 0.45f}}, body, 24, 14);
    // Beak: an upper and a lower cone pointing at the camera.
    b.Cone({OnFront(c, 0.43f, 0, -4), Quat::Euler(-90, 0, 0), {1, 1, 1}}, 0.09f, 0.16f, beak, 10);
    b.Cone({OnFront(c, 0.43f, 0, -12), Quat::Euler(-105, 0, 0), {1, 1, 1}}, 0.065f, 0.1f, Shade(beak, 0.85f), 10);
    Eyes(b, c, 0.46f, 21, 14, 0.065f, kInk);
    Cheeks(b, c, 0.45f, 38, -6, 0.07f, {1.0f, 0.56f, 0.36f, 1});
    // Two feathers of the tuft, leaning apart.
    b.Sphere({{-0.05f, 0.5f, 0.02f}, Quat::Euler(0, 0, 24), {0.05f, 0.13f, 0.05f}}, tuft, 10, 8);
    b.Sphere({{0.06f, 0.52f, 0.0f}, Quat::Euler(0, 0, -18), {0.055f, 0.15f, 0.055f}}, tuft, 10, 8);
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        b.Sphere({{0.45f * s, -0.06f, 0.04f}, Quat::Euler(0, 0, -30 * s), {0.08f, 0.18f, 0.14f}}, wing, 12, 8);
        b.Sphere({{0.14f * s, -0.46f, -0.1f}, {}, {0.09f, 0.04f, 0.12f}}, beak, 10, 6);
    }
}

void Mochi(MeshBuilder& b, Color body) {
    // A squashed round cake: wide, low, soft on every edge.
    const Color base = Shade(body, 0.9f), face{0.36f, 0.16f, 0.22f, 1};
    std::vector<ProfilePoint> profile;
    const int steps = 12;
    for (int i = 0; i <= steps; ++i) {
        const float a = -engine::kPi * 0.5f + engine::kPi * static_cast<float>(i) / steps;
        // A superellipse: flatter top and bottom than a sphere.
        const float cy = std::sin(a), cr = std::cos(a);
        const float y = 0.3f * std::copysign(std::pow(std::fabs(cy), 0.7f), cy);
        const float r = i == 0 || i == steps ? 0.0f : 0.5f * std::pow(cr, 0.55f);
        profile.push_back({r, y - 0.16f, i < 3 ? base : body});
    }
    b.Lathe({}, profile, 28, true);
    const Vec3 front{0, -0.1f, -0.47f};
    // Sleepy eyes: two arcs bowed downwards, and a small smile between them.
    for (int side = -1; side <= 1; side += 2) {
        Arc(b, front + Vec3{0.16f * static_cast<float>(side), 0.06f, 0.01f}, 0.055f, 0.014f, 200, 340, face);
    }
    Arc(b, front + Vec3{0, -0.0f, 0.0f}, 0.045f, 0.013f, 205, 335, face);
    for (int side = -1; side <= 1; side += 2) {
        b.Sphere({front + Vec3{0.27f * static_cast<float>(side), -0.02f, 0.06f}, Quat::Euler(0, -30.0f * static_cast<float>(side), 0),
                  {0.07f, 0.042f, 0.02f}},
                 {1.0f, 0.5f, 0.62f, 1}, 12, 6);
    }
    // A dusting of flour on top.
    b.Sphere({{0, 0.13f, 0}, {}, {0.3f, 0.025f, 0.3f}}, body, 20, 6);
}

void Bolt(MeshBuilder& b, Color body) {
    const Color visor{0.07f, 0.1f, 0.22f, 1}, eye = body, metal = Shade(body, 0.7f);
    b.RoundedBox({{0, -0.04f, 0}}, {0.86f, 0.78f, 0.8f}, 0.18f, body, 3);
    // A dark visor across the face with two glowing round eyes and a little mouth grille.
    b.RoundedBox({{0, 0.02f, -0.39f}}, {0.66f, 0.34f, 0.06f}, 0.08f, visor, 2);
    for (int side = -1; side <= 1; side += 2) {
        b.Sphere({{0.15f * static_cast<float>(side), 0.03f, -0.42f}, {}, {0.07f, 0.07f, 0.025f}}, eye, 12, 6);
    }
    for (int i = -1; i <= 1; ++i) {
        b.RoundedBox({{0.08f * static_cast<float>(i), -0.25f, -0.4f}}, {0.04f, 0.1f, 0.03f}, 0.015f, metal, 1);
    }
    // Ear bolts on both sides.
    for (int side = -1; side <= 1; side += 2) {
        b.Cylinder({{0.45f * static_cast<float>(side), 0, 0}, Quat::Euler(0, 0, 90)}, 0.1f, 0.06f, metal, 12);
        b.Cylinder({{0.49f * static_cast<float>(side), 0, 0}, Quat::Euler(0, 0, 90)}, 0.05f, 0.05f, visor, 8);
    }
    // The antenna: a thin stalk with a ball on top.
    b.Cylinder({{0, 0.44f, 0}}, 0.025f, 0.2f, metal, 8);
    b.Sphere({{0, 0.56f, 0}, {}, {0.07f, 0.07f, 0.07f}}, body, 12, 8);
}

void Pebble(MeshBuilder& b, Color body) {
    const Color moss{0.36f, 0.56f, 0.24f, 1}, mossDark{0.28f, 0.46f, 0.2f, 1};
    b.Sphere({{0, -0.12f, 0}, Quat::Euler(0, 0, 4), {0.5f, 0.36f, 0.45f}}, body, 24, 14);
    // The moss cap: a soft pad with a few tufts.
    b.Sphere({{0.02f, 0.16f, 0.02f}, Quat::Euler(4, 0, -6), {0.33f, 0.1f, 0.3f}}, moss, 18, 8);
    const float tufts[][3] = {{-0.14f, 0.24f, 0.06f}, {0.12f, 0.25f, -0.06f}, {0.02f, 0.27f, 0.14f}, {0.18f, 0.21f, 0.14f}};
    for (const auto& t : tufts) b.Sphere({{t[0], t[1], t[2]}, {}, {0.08f, 0.06f, 0.08f}}, mossDark, 10, 6);
    Eyes(b, {0, -0.12f, 0}, 0.42f, 18, 8, 0.05f, kInk);
}

void Kiwi(MeshBuilder& b, Color flesh) {
    const Color skin{0.45f, 0.3f, 0.16f, 1}, skinDark{0.36f, 0.24f, 0.12f, 1}, core{0.42f, 0.7f, 0.12f, 1};
    // The skin: a ball cut flat near its top, faceted a little for a fuzzy look.
    std::vector<ProfilePoint> profile;
    const int steps = 12;
    const float cut = 0.62f;  // of the half-height
    for (int i = 0; i <= steps; ++i) {
        const float a = -engine::kPi * 0.5f + (engine::kPi * 0.5f + std::asin(cut)) * static_cast<float>(i) / steps;
        profile.push_back({i == 0 ? 0.0f : 0.5f * std::cos(a), 0.5f * std::sin(a) - 0.04f, i % 2 ? skin : skinDark});
    }
    const float top = 0.5f * cut - 0.04f, rim = 0.5f * std::cos(std::asin(cut));
    profile.push_back({rim * 0.92f, top + 0.01f, flesh});
    profile.push_back({0, top + 0.01f, flesh});
    b.Lathe({}, profile, 22, false);
    // The cut face: a pale core ringed by black seeds.
    b.Cylinder({{0, top + 0.02f, 0}}, 0.1f, 0.02f, core, 14);
    for (int i = 0; i < 12; ++i) {
        const float a = 2 * engine::kPi * static_cast<float>(i) / 12;
        b.Sphere({{std::cos(a) * 0.2f, top + 0.02f, std::sin(a) * 0.2f}, Quat::Euler(0, -a * engine::kRadToDeg, 0),
                  {0.035f, 0.015f, 0.018f}},
                 kInk, 8, 4);
    }
    Eyes(b, {0, -0.04f, 0}, 0.49f, 20, -8, 0.055f, kInk);
}

void Ember(MeshBuilder& b, Color glow) {
    // The material's own orange is the brightest the coal can glow.
    const Color coal{0.2f, 0.07f, 0.05f, 1}, hot = glow, warm = Shade(glow, 0.72f);
    // Flickering cracks: facets along a few wandering bands glow, the rest is charred.
    auto paint = [&](Vec3 d) {
        const float crack = std::sin(d.x * 7.1f + d.y * 3.3f) + std::sin(d.y * 6.3f - d.z * 5.2f) +
                            std::sin(d.z * 8.4f + d.x * 2.7f);
        if (std::fabs(crack) < 0.12f) return hot;
        if (std::fabs(crack) < 0.3f) return warm;
        return coal;
    };
    auto bump = [](Vec3 d) { return 0.47f + 0.03f * std::sin(d.x * 9.0f + d.z * 4.0f) * std::cos(d.y * 7.0f); };
    b.FacetedSphere({{0, -0.02f, 0}}, 2, paint, bump);
    Eyes(b, {0, -0.02f, 0}, 0.47f, 20, 6, 0.06f, hot);
}

void Frost(MeshBuilder& b, Color ice) {
    const Color body = Shade(ice, 0.86f), brow = ice, eye{0.1f, 0.18f, 0.34f, 1};
    b.RoundedBox({{0, -0.06f, 0}}, {0.82f, 0.82f, 0.82f}, 0.2f, body, 3);
    // A lighter cap of frost and two bushy brows.
    b.RoundedBox({{0, 0.33f, 0}}, {0.7f, 0.05f, 0.7f}, 0.025f, brow, 1);
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        b.RoundedBox({{0.17f * s, 0.16f, -0.42f}, Quat::Euler(0, 0, -14 * s)}, {0.22f, 0.07f, 0.07f}, 0.03f, brow, 2);
        b.Sphere({{0.16f * s, 0.03f, -0.41f}, {}, {0.055f, 0.07f, 0.03f}}, eye, 12, 6);
    }
    Arc(b, {0, -0.16f, -0.415f}, 0.06f, 0.014f, 200, 340, eye);
}

void Jelly(MeshBuilder& b, Color body) {
    const Color skirt = Shade(body, 0.78f), shine = body;
    // A dome on a softly wavy skirt.
    std::vector<ProfilePoint> profile{{0, -0.46f, skirt}, {0.48f, -0.46f, skirt}, {0.5f, -0.4f, skirt}};
    const int steps = 10;
    for (int i = 0; i <= steps; ++i) {
        const float a = engine::kPi * 0.5f * static_cast<float>(i) / steps;
        profile.push_back({i == steps ? 0.0f : 0.49f * std::cos(a), -0.36f + 0.8f * std::sin(a), i < 2 ? skirt : body});
    }
    b.Lathe({}, profile, 28, true);
    for (int i = 0; i < 8; ++i) {
        const float a = 2 * engine::kPi * (static_cast<float>(i) + 0.5f) / 8;
        b.Sphere({{std::cos(a) * 0.45f, -0.42f, std::sin(a) * 0.45f}, {}, {0.09f, 0.06f, 0.09f}}, skirt, 10, 6);
    }
    // A glossy highlight blob and a face.
    b.Sphere({{-0.17f, 0.26f, -0.22f}, Quat::Euler(30, 20, 0), {0.1f, 0.06f, 0.03f}}, shine, 10, 6);
    Eyes(b, {0, -0.05f, 0}, 0.46f, 20, 4, 0.06f, kInk);
    Arc(b, {0, -0.13f, -0.455f}, 0.05f, 0.013f, 205, 335, kInk);
}

void Comet(MeshBuilder& b, Color body) {
    const Color star{1.0f, 0.86f, 0.3f, 1}, tailA{1.0f, 0.72f, 0.85f, 1}, tailB{0.72f, 0.7f, 1.0f, 1};
    b.Sphere({{0, -0.04f, 0}, {}, {0.42f, 0.42f, 0.42f}}, body, 24, 14);
    // A gold star standing out of the front.
    b.Extrude({{0, 0.0f, -0.38f}, Quat::Euler(-90, 0, 0)}, sdf::StarOutline({0, 0}, 0.2f, 0.085f, 5), 0.07f, star, Shade(star, 0.85f));
    // The tail: three tapering streaks swept back and up.
    const float streaks[][3] = {{0.0f, 0.12f, 0.16f}, {0.16f, -0.04f, 0.12f}, {-0.16f, -0.06f, 0.11f}};
    int i = 0;
    for (const auto& s : streaks) {
        const Place p{{s[0] * 0.9f, s[1] + 0.08f, 0.28f}, Quat::Euler(62, 0, -s[0] * 120)};
        b.Cone(p, s[2] * 0.7f, 0.46f, i++ % 2 ? tailB : tailA, 10);
    }
    Eyes(b, {0, -0.04f, 0}, 0.42f, 30, -18, 0.045f, kInk);
}

void Onyx(MeshBuilder& b, Color body) {
    // A brilliant cut: table, crown, girdle and pavilion, every facet flat.
    const Color light = body, dark = Shade(body, 0.7f);
    const int sides = 8;
    const float tableY = 0.3f, girdleTop = 0.06f, girdleBottom = 0.0f, culet = -0.5f;
    const float tableR = 0.27f, girdleR = 0.5f;
    auto ring = [&](float r, float y, float turn) {
        std::vector<Vec3> points;
        for (int i = 0; i < sides; ++i) {
            const float a = (static_cast<float>(i) + turn) / sides * 2 * engine::kPi;
            points.push_back({r * std::cos(a), y, r * std::sin(a)});
        }
        return points;
    };
    const std::vector<Vec3> table = ring(tableR, tableY, 0.5f), upper = ring(girdleR, girdleTop, 0),
                            lower = ring(girdleR, girdleBottom, 0);
    const Vec3 top{0, tableY, 0}, tip{0, culet, 0};
    for (int i = 0; i < sides; ++i) {
        const std::size_t a = static_cast<std::size_t>(i), n = static_cast<std::size_t>((i + 1) % sides);
        const Color c = i % 2 ? light : dark;
        b.FlatTriangle(top, table[n], table[a], light, {});
        // Crown: a kite between two table corners and a girdle corner, and the triangles between.
        b.FlatTriangle(table[a], table[n], upper[n], c, {});
        b.FlatTriangle(table[a], upper[n], upper[a], i % 2 ? dark : light, {});
        b.FlatTriangle(upper[a], upper[n], lower[n], dark, {});
        b.FlatTriangle(upper[a], lower[n], lower[a], dark, {});
        b.FlatTriangle(lower[a], lower[n], tip, c, {});
    }
}

struct Look {
    std::string_view name;
    void (*build)(MeshBuilder&, Color);
};

constexpr Look kLooks[] = {
    {"Pip", Pip},     {"Mochi", Mochi}, {"Bolt", Bolt},   {"Pebble", Pebble}, {"Kiwi", Kiwi},
    {"Ember", Ember}, {"Frost", Frost}, {"Jelly", Jelly}, {"Comet", Comet},   {"Onyx", Onyx},
};

}  // namespace

std::unique_ptr<engine::Mesh> MakeCharacterMesh(const CharacterDesign& design) {
    // Painted in their own colours on a white material: the carousel shows an unlocked model
    // in white and a locked one in black, and the ball takes the material as it is.
    MeshBuilder b(Color::White());
    bool known = false;
    for (const Look& look : kLooks) {
        if (look.name == design.name) {
            look.build(b, design.color);
            known = true;
        }
    }
    if (!known) b.Sphere({{}, {}, {0.5f, 0.5f, 0.5f}}, design.color);
    return b.Build(std::string(design.name));
}

}  // namespace hop::content::art
