#include "content/art/game_meshes.h"

#include <cmath>
#include <vector>

#include "content/art/mesh_builder.h"
#include "content/art/sdf.h"

namespace hop::content::art {

using engine::Color;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

std::unique_ptr<engine::Mesh> MakeTileMesh() {
    MeshBuilder b;
    // Sides a step darker than the top, so a tile reads as a slab from the camera's angle.
    b.RoundedSlab({}, kTileMeshSize, 0.3f, 0.06f, Color::White(), {0.74f, 0.74f, 0.78f, 1}, 6, 3);
    return b.Build("Tile");
}

std::unique_ptr<engine::Mesh> MakeCenterPointMesh() {
    MeshBuilder b;
    const Color white = Color::White(), ring{0.86f, 0.86f, 0.86f, 1};
    // One turned profile, from the disc's rim in to the boss on the axis: a white disc, a raised
    // grey ring, a white boss. It stands on a tile and is seen from above, so it has no
    // underside; every tile carries one, so it is kept to a few hundred triangles.
    const ProfilePoint profile[] = {
        {0.25f, 0.0f, ring},   {0.25f, 0.02f, ring},  {0.25f, 0.02f, white}, {0.21f, 0.02f, white},
        {0.21f, 0.02f, ring},  {0.19f, 0.04f, ring},  {0.17f, 0.02f, ring},  {0.17f, 0.02f, white},
        {0.08f, 0.02f, white}, {0.08f, 0.02f, ring},  {0.08f, 0.045f, ring}, {0.08f, 0.045f, white},
        {0.0f, 0.045f, white},
    };
    b.Lathe({}, profile, 24, false);
    return b.Build("CenterPoint");
}

std::unique_ptr<engine::Mesh> MakeCoinMesh(Color material) {
    MeshBuilder b(material);
    const Color face = Shade(material, 0.88f), rim = Shade(material, 0.78f), bright = material;
    // Turned about y, then stood up so the faces look along z.
    const Place upright{{}, Quat::Euler(90, 0, 0)};
    const ProfilePoint profile[] = {
        {0, -0.06f, face},     {0.4f, -0.06f, face},  {0.44f, -0.1f, bright}, {0.52f, -0.1f, bright},
        {0.56f, -0.06f, rim},  {0.56f, 0.06f, rim},   {0.52f, 0.1f, bright},  {0.44f, 0.1f, bright},
        {0.4f, 0.06f, face},   {0, 0.06f, face},
    };
    b.Lathe(upright, profile, 32, false);
    const std::vector<Vec2> star = sdf::StarOutline({0, 0}, 0.27f, 0.12f, 5);
    for (int side = -1; side <= 1; side += 2) {
        // Each face's star stands out of that face by a little.
        Place p{Vec3{0, 0, 0.055f * static_cast<float>(side)}, Quat::Euler(side > 0 ? 90.0f : -90.0f, 0, 0)};
        b.Extrude(p, star, 0.035f, bright, rim);
    }
    return b.Build("Coin");
}

std::unique_ptr<engine::Mesh> MakeObstacleMesh(Color material) {
    MeshBuilder b(material);
    const Color hot{1.0f, 0.26f, 0.38f, 1}, white{1, 1, 1, 1}, plate{0.2f, 0.18f, 0.3f, 1};
    // Its foot rests on the tile's top, 0.25 below the spot it stands on.
    b.RoundedSlab({{0, -0.22f, 0}}, {0.42f, 0.06f, 0.42f}, 0.21f, 0.02f, {0.3f, 0.27f, 0.42f, 1}, plate, 8, 2);
    // Bands in two colours with hard borders: each band has points of its own at both ends.
    const float rings[][2] = {{0.15f, -0.19f}, {0.125f, -0.08f}, {0.1f, 0.02f}, {0.075f, 0.12f}, {0.05f, 0.22f},
                              {0, 0.36f}};
    std::vector<ProfilePoint> spike{{0, rings[0][1], hot}};
    for (int i = 0; i < 5; ++i) {
        const Color c = i % 2 == 0 ? hot : white;
        spike.push_back({rings[i][0], rings[i][1], c});
        spike.push_back({rings[i + 1][0], rings[i + 1][1], c});
    }
    b.Lathe({}, spike, 12, false);
    for (int i = 0; i < 5; ++i) {
        const float yaw = 36.0f + 72.0f * static_cast<float>(i);
        const float a = yaw * engine::kDegToRad;
        // Small thorns lean out from the foot.
        Place thorn{{0.13f * std::cos(a), -0.19f, 0.13f * std::sin(a)}, Quat::Euler(0, -yaw, 0) * Quat::Euler(0, 0, -48)};
        b.Cone(thorn, 0.045f, 0.16f, hot, 8);
    }
    return b.Build("Obstacle");
}

std::unique_ptr<engine::Mesh> MakeBallMesh(Color material) {
    MeshBuilder b(material);
    const Color lilac{0.74f, 0.66f, 1.0f, 1}, band{1, 1, 1, 1}, mint{0.55f, 0.95f, 0.85f, 1};
    std::vector<ProfilePoint> profile;
    const int rings = 14;
    for (int r = 0; r <= rings; ++r) {
        const float a = -engine::kPi * 0.5f + engine::kPi * static_cast<float>(r) / rings;
        const float y = 0.5f * std::sin(a), radius = r == 0 || r == rings ? 0.0f : 0.5f * std::cos(a);
        const Color c = std::fabs(y) < 0.09f ? band : (y < 0 ? mint : lilac);
        profile.push_back({radius, y, c});
    }
    b.Lathe({}, profile, 24, true);
    return b.Build("Ball");
}

std::unique_ptr<engine::Mesh> MakeAlternativeBallMesh(Color material) {
    MeshBuilder b(material);
    // Mirror tiles: flat facets in three shades, so the ball glitters as it spins.
    const int rings = 10, segments = 16;
    const float radius = 0.47f;
    auto at = [&](int r, int s) {
        const float lat = -engine::kPi * 0.5f + engine::kPi * static_cast<float>(r) / rings;
        const float lon = 2 * engine::kPi * static_cast<float>(s) / segments;
        return Vec3{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)} * radius;
    };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const int pick = (r * 7 + s * 3 + (r * s) % 5) % 3;
            const Color c = Shade(material, pick == 0 ? 1.0f : pick == 1 ? 0.8f : 0.62f);
            const Vec3 p00 = at(r, s), p01 = at(r, s + 1), p10 = at(r + 1, s), p11 = at(r + 1, s + 1);
            b.FlatTriangle(p00, p01, p11, c, {});
            b.FlatTriangle(p00, p11, p10, c, {});
        }
    }
    b.Torus({{}, Quat::Euler(0, 0, 18)}, 0.62f, 0.035f, Shade(material, 0.7f), 36, 8);
    return b.Build("AlternativeBall");
}

std::unique_ptr<engine::Mesh> MakePillarMesh() {
    MeshBuilder b;
    const Color foot{0.62f, 0.62f, 0.7f, 1}, head{1, 1, 1, 1};
    // A six-sided shaft, darker towards its foot as if fading into the haze below the track.
    const ProfilePoint shaft[] = {{0, -0.46f, foot}, {0.4f, -0.46f, foot}, {0.4f, 0.42f, head}, {0, 0.42f, head}};
    b.Lathe({}, shaft, 6, false);
    const ProfilePoint capital[] = {{0, 0.42f, head},  {0.5f, 0.42f, head}, {0.5f, 0.47f, head},
                                    {0.44f, 0.5f, head}, {0, 0.5f, head}};
    b.Lathe({}, capital, 6, false);
    const ProfilePoint base[] = {{0, -0.5f, foot}, {0.5f, -0.5f, foot}, {0.5f, -0.46f, foot}, {0, -0.46f, foot}};
    b.Lathe({}, base, 6, false);
    return b.Build("EnvPillar");
}

std::unique_ptr<engine::Mesh> MakeFloatingCubeMesh() {
    MeshBuilder b;
    b.RoundedBox({}, {1, 1, 1}, 0.14f, Color::White(), 2);
    return b.Build("EnvCube");
}

std::unique_ptr<engine::Mesh> MakeHillMesh(unsigned seed) {
    MeshBuilder b;
    b.FacetedMound({}, 9, seed, {0.66f, 0.66f, 0.74f, 1}, Color::White());
    return b.Build("EnvHill");
}

}  // namespace hop::content::art
