// Writes contact sheets of the generated art into a folder, to look at by eye:
//   hop_art_sheet OUT_DIR
// ui.png and discs.png are the atlases over a checkerboard (so clear pixels show), fonts.png
// the two font atlases, meshes.png every mesh drawn from the front and from above-behind
// with a small software rasteriser, in its material colour.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/art/art_assets.h"
#include "content/art/sprite_atlas.h"
#include "content/characters.h"
#include "engine/render/image_codec.h"

namespace {

using engine::Color;
using engine::Rgba8;
using engine::Texture;
using engine::Vec3;

// Blends `t` over the checks with straight alpha and writes every pixel opaque, so the PNG looks
// the same in a viewer that ignores transparency. A red of 200 with alpha 128 (0.502) over a
// background of 70 gives 100.4 + 34.9, rounded to 135.
Texture OverChecks(const Texture& t, Rgba8 a, Rgba8 b) {
    Texture out(t.width, t.height);
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            // The integer divisions give the 16-pixel check a pixel lies in: (0, 0) has the even
            // sum 0 and takes `b`, (16, 0) has the sum 1 and takes `a`.
            const Rgba8 bg = ((x / 16 + y / 16) % 2) ? a : b;
            const Rgba8 p = t.Pixel(x, y);
            const float al = static_cast<float>(p.a) / 255.0f;
            auto mix = [&](std::uint8_t f, std::uint8_t g) {
                return static_cast<std::uint8_t>(std::lround(static_cast<float>(f) * al + static_cast<float>(g) * (1 - al)));
            };
            out.SetPixel(x, y, {mix(p.r, bg.r), mix(p.g, bg.g), mix(p.b, bg.b), 255});
        }
    }
    return out;
}

/// Draws a mesh into a cell of `out`: orthographic, looking along `forward` with `up`.
void DrawMesh(Texture& out, int ox, int oy, int size, const engine::Mesh& mesh, Color material, Vec3 forward, Vec3 up) {
    // The order of the factors is left-handed: with `up` +y and `forward` +z, `right` comes out as
    // +x. `forward` must have unit length and must not be parallel to `up`, since the cross
    // product would then have no direction.
    const Vec3 right = Cross(up, forward).Normalized();
    const Vec3 trueUp = Cross(forward, right);
    const Vec3 centre = (mesh.boundsMin + mesh.boundsMax) * 0.5f;
    const float extent = std::max({mesh.boundsMax.x - mesh.boundsMin.x, mesh.boundsMax.y - mesh.boundsMin.y,
                                   mesh.boundsMax.z - mesh.boundsMin.z});
    // The longest side of the bounding box takes 80% of the cell, so an extent of 1 in a 200-pixel
    // cell is drawn at 160 pixels per unit. The floor of 1e-3 keeps a mesh without extent from
    // dividing by zero.
    const float scale = static_cast<float>(size) * 0.8f / std::max(extent, 1e-3f);
    // Each call has its own depth buffer, indexed within the cell and not within `out`. It starts
    // farther away than any model reaches, so the first triangle over a pixel wins.
    std::vector<float> depth(static_cast<std::size_t>(size * size), 1e9f);
    const Vec3 light = Vec3{-0.4f, 0.8f, -0.5f}.Normalized();
    // Maps a model point to cell pixels, with y negated because image rows grow downwards. The z
    // it returns is the distance along `forward` from the mesh centre, so smaller is nearer.
    auto project = [&](Vec3 p) {
        const Vec3 q = p - centre;
        return Vec3{static_cast<float>(size) * 0.5f + Dot(q, right) * scale,
                    static_cast<float>(size) * 0.5f - Dot(q, trueUp) * scale, Dot(q, forward)};
    };
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const engine::MeshVertex* v[3] = {&mesh.vertices[mesh.indices[i]], &mesh.vertices[mesh.indices[i + 1]],
                                          &mesh.vertices[mesh.indices[i + 2]]};
        // The direction of this product follows the winding, not the stored normals, so a triangle
        // wound the wrong way vanishes from the sheet.
        const Vec3 face = Cross(v[1]->position - v[0]->position, v[2]->position - v[0]->position);
        if (Dot(face, forward) >= 0) continue;  // facing away: culled as the game would
        Vec3 s[3];
        for (int k = 0; k < 3; ++k) s[k] = project(v[k]->position);
        // The triangle's pixel box is clamped to the cell. A turned model can reach past the cell
        // edge, and without the clamp it would index outside `depth` and paint over its
        // neighbours.
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
        const int x1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
        const int y1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
        // Twice the signed area in pixels. The weights below are divided by it, so its sign
        // cancels and a point inside has weights of zero or more whichever way the projected
        // corners run. Slivers near zero are skipped to avoid that division.
        const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        if (std::fabs(area) < 1e-9f) continue;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // Coverage is sampled at the pixel's centre.
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                float w[3];
                // Each weight is the share of the area lying opposite its corner. For corners
                // (0,0), (4,0), (0,4) and the centre (0.5, 0.5) the area is 16, giving w[0] = 12 /
                // 16 = 0.75, w[1] = 2 / 16 = 0.125 and the rest, 0.125, for w[2].
                w[0] = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
                w[1] = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
                w[2] = 1 - w[0] - w[1];
                if (w[0] < 0 || w[1] < 0 || w[2] < 0) continue;
                // Mixing depth linearly in screen space is exact here only because the projection
                // is orthographic; perspective would need a division by depth.
                const float z = w[0] * s[0].z + w[1] * s[1].z + w[2] * s[2].z;
                float& dz = depth[static_cast<std::size_t>(y * size + x)];
                // At equal depth the earlier triangle stays, which also settles pixels lying
                // exactly on an edge two triangles share.
                if (z >= dz) continue;
                dz = z;
                Vec3 n = (v[0]->normal * w[0] + v[1]->normal * w[1] + v[2]->normal * w[2]).Normalized();
                // `light` points from the surface towards the light. A face turned away keeps 0.45
                // of its colour and one facing it squarely gets 1.0.
                const float lit = 0.45f + 0.55f * std::max(0.0f, Dot(n, light));
                auto ch = [&](int k) {
                    const float c[3] = {
                        (w[0] * v[0]->color.r + w[1] * v[1]->color.r + w[2] * v[2]->color.r) * material.r,
                        (w[0] * v[0]->color.g + w[1] * v[1]->color.g + w[2] * v[2]->color.g) * material.g,
                        (w[0] * v[0]->color.b + w[1] * v[1]->color.b + w[2] * v[2]->color.b) * material.b};
                    // Vertex colours run to 255 and material channels are fractions, so `c` is
                    // already on the byte scale. The clamp comes before the cast because
                    // converting an out-of-range float to a byte is undefined.
                    return static_cast<std::uint8_t>(std::clamp(c[k] / 255.0f * lit * 255.0f, 0.0f, 255.0f));
                };
                out.SetPixel(ox + x, oy + y, {ch(0), ch(1), ch(2), 255});
            }
        }
    }
}

bool Write(const Texture& t, const std::filesystem::path& file) {
    // A string_view need not end in a null, so its length is passed as the precision.
    return engine::WritePngAtomically(t, file, [](std::string_view line) { std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data()); });
}

}  // namespace

// Returns 2 without a folder argument, 1 when a sheet could not be written and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: hop_art_sheet OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    engine::Resources res;
    hop::content::art::RegisterArt(res, [](std::string_view line) { std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data()); });
    namespace art = hop::content::art;
    bool ok = true;
    // `&=` does not short-circuit, so a sheet that fails to write still lets the later ones be
    // tried.
    if (auto* ui = res.Load<art::SpriteAtlas>(art::kUiAtlas)) ok &= Write(OverChecks(*ui->texture, {70, 70, 90, 255}, {110, 110, 130, 255}), dir / "ui.png");
    if (auto* discs = res.Load<art::SpriteAtlas>(art::kDiscAtlas)) ok &= Write(OverChecks(*discs->texture, {200, 200, 210, 255}, {235, 235, 240, 255}), dir / "discs.png");
    for (std::string_view path : {art::kRegularFont, art::kBoldFont}) {
        if (auto* font = res.Load<engine::Font>(path)) {
            // Names the file after what follows the first slash: "a/b" becomes "b_font.png".
            // Without a slash, npos + 1 wraps to 0 and the whole path is kept.
            ok &= Write(OverChecks(*font->atlas, {30, 30, 40, 255}, {50, 50, 60, 255}),
                        dir / (std::string(path.substr(path.find('/') + 1)) + "_font.png"));
        }
    }

    struct Item {
        std::string path;
        Color material;
    };
    std::vector<Item> items = {{art::MeshPath("Tile"), {0.96f, 0.36f, 0.52f, 1}},
                               {art::MeshPath("CenterPoint"), {1.0f, 0.93f, 0.55f, 1}},
                               {art::MeshPath("Coin"), {1.0f, 0.82f, 0.2f, 1}},
                               {art::MeshPath("Obstacle"), Color::White()},
                               {art::MeshPath("Ball"), Color::White()},
                               {art::MeshPath("AlternativeBall"), {0.1f, 0.9f, 0.8f, 1}},
                               {art::MeshPath("EnvPillar"), {0.28f, 0.22f, 0.45f, 1}},
                               {art::MeshPath("EnvCube"), {0.55f, 0.85f, 1.0f, 1}},
                               {art::MeshPath("EnvHill"), {0.62f, 0.5f, 0.95f, 1}},
                               {art::MeshPath("EnvHillWide"), {0.45f, 0.75f, 0.95f, 1}}};
    for (const auto& d : hop::content::CharacterRoster()) items.push_back({art::CharacterMeshPath(d.name), d.color});
    const int cell = 200, columns = 5;
    // Rounds up so that a partly filled last row gets its space: 11 items in 5 columns make 15 / 5
    // = 3 rows.
    const int rows = static_cast<int>((items.size() + columns - 1) / columns);
    // Twice as wide as the columns alone, as each item takes two cells side by side, one for each
    // view.
    Texture sheet(cell * columns * 2, cell * rows, {225, 222, 238, 255});
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto* mesh = res.Load<engine::Mesh>(items[i].path);
        // The position comes from `i`, so a mesh that did not load leaves its two cells blank and
        // the others stay where they were.
        if (!mesh) continue;
        // Item 7 falls in column 2 of row 1, so its cells start at x = 800 and y = 200.
        const int ox = static_cast<int>(i % columns) * cell * 2, oy = static_cast<int>(i / columns) * cell;
        DrawMesh(sheet, ox, oy, cell, *mesh, items[i].material, {0, 0, 1}, {0, 1, 0});
        DrawMesh(sheet, ox + cell, oy, cell, *mesh, items[i].material, Vec3{0.5f, -0.55f, 0.65f}.Normalized(), {0, 1, 0});
        std::printf("%s: %zu vertices, %zu triangles\n", items[i].path.c_str(), mesh->vertices.size(), mesh->indices.size() / 3);
    }
    ok &= Write(sheet, dir / "meshes.png");
    return ok ? 0 : 1;
}
