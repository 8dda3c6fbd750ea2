/*
 * Loads the generated meshes, sprites and fonts by path and checks the geometry, pixels and
 * metrics that come out. Most tests use a bare registry that holds the art alone; the ArtInScene
 * tests install the whole content into a world and follow scene objects to the assets they show.
 * Assets are made on first load, so a test must load what it inspects, and what goes wrong while
 * making one can be seen in the captured log. The mesh builder and the font baker are also called
 * directly, with input the real art does not give them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/art/art_assets.h"
#include "content/art/font_baker.h"
#include "content/art/mesh_builder.h"
#include "content/art/sprite_atlas.h"
#include "content/art/ui_sprites.h"
#include "content/characters.h"
#include "content/game_scene.h"
#include "content/scenes.h"
#include "content/song_catalogue.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "run/game_manager.h"
#include "tests/support/log_entries.h"

namespace hop::testing {
namespace {

namespace art = content::art;
using engine::Vec3;

/// A registry holding only the art, as Install leaves it.
struct ArtRegistry {
    ArtRegistry() {
        // The sink keeps a pointer to this object, so an ArtRegistry must stay where it was built
        // for as long as `res` may log. Lines are copied into strings because a view may not
        // outlive the call.
        art::RegisterArt(res, [this](std::string_view line) { log.emplace_back(line); });
    }
    engine::Resources res;
    std::vector<std::string> log;
};

// Built from the two name lists, so a mesh added to either is covered by the tests that walk these
// paths.
std::vector<std::string> AllMeshPaths() {
    std::vector<std::string> paths;
    for (std::string_view name : art::GameMeshNames()) paths.push_back(art::MeshPath(name));
    for (const auto& d : content::CharacterRoster()) paths.push_back(art::CharacterMeshPath(d.name));
    return paths;
}

// --- meshes ----------------------------------------------------------------------------------

TEST(ArtMeshes, EveryMeshIsWellFormed) {
    ArtRegistry a;
    for (const std::string& path : AllMeshPaths()) {
        SCOPED_TRACE(path);
        const auto* mesh = a.res.Load<engine::Mesh>(path);
        ASSERT_NE(mesh, nullptr);
        // Fatal checks come first because the loops below index the vertices by these values.
        ASSERT_FALSE(mesh->indices.empty());
        ASSERT_EQ(mesh->indices.size() % 3, 0u);
        // Indices are 16 bits wide, so a larger mesh would have vertices that no triangle could
        // reach.
        EXPECT_LT(mesh->vertices.size(), 65536u);
        const std::size_t triangles = mesh->indices.size() / 3;
        EXPECT_GE(triangles, 40u);
        EXPECT_LE(triangles, 4000u);
        // Must pass before the triangle loop, which looks vertices up without a bounds check.
        for (std::uint16_t i : mesh->indices) ASSERT_LT(i, mesh->vertices.size());
        for (const engine::MeshVertex& v : mesh->vertices) ASSERT_NEAR(v.normal.Length(), 1.0f, 1e-3f);

        // Triangles have area, wind along their normals, and enclose a positive volume: the
        // normals point out of the model.
        double volume = 0;
        // Counted and checked once after the loop, so a mesh that is inside out gives one failure
        // with a number and not one for each triangle.
        int against = 0;
        for (std::size_t t = 0; t < triangles; ++t) {
            const engine::MeshVertex& p = mesh->vertices[mesh->indices[t * 3]];
            const engine::MeshVertex& q = mesh->vertices[mesh->indices[t * 3 + 1]];
            const engine::MeshVertex& r = mesh->vertices[mesh->indices[t * 3 + 2]];
            const Vec3 face = Cross(q.position - p.position, r.position - p.position);
            // The length of the cross product is twice the triangle's area.
            ASSERT_GT(face.Length(), 1e-7f) << "degenerate triangle " << t;
            // The three normals are summed because a smoothed corner may lean away from its own
            // face; their sum must still lie on the side the winding faces.
            if (Dot(face, p.normal + q.normal + r.normal) <= 0) ++against;
            // Signed volume of the tetrahedron between the triangle and the origin: corners
            // (1,0,0), (0,1,0), (0,0,1) give 1/6. Over a closed mesh the parts outside cancel. The
            // sum turns negative when winding and normals are both inverted, a case `against`
            // cannot notice because the two still agree.
            volume += static_cast<double>(Dot(p.position, Cross(q.position, r.position))) / 6.0;
        }
        EXPECT_EQ(against, 0);
        EXPECT_GT(volume, 0.0);

        // The bounds are recomputed on a copy, since the loaded mesh is const, and must match
        // exactly. Stored bounds go stale if vertices are changed after they were calculated.
        engine::Mesh copy = *mesh;
        copy.RecalculateBounds();
        EXPECT_EQ(copy.boundsMin, mesh->boundsMin);
        EXPECT_EQ(copy.boundsMax, mesh->boundsMax);
    }
}

TEST(ArtMeshes, ExtrudedOutlinesFaceOutWhicheverWayTheyWind) {
    const std::vector<engine::Vec2> ccw = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // The same square walked backwards, so both windings describe one block.
    const std::vector<engine::Vec2> cw(ccw.rbegin(), ccw.rend());
    for (const auto& outline : {ccw, cw}) {
        art::MeshBuilder b;
        b.Extrude({}, outline, 1, engine::Color::White(), engine::Color::White());
        auto mesh = b.Build("Block");
        // The block stands on y = 0 and is 1 high. It is convex, so the line from its centre to
        // the middle of a triangle points outwards on every side, which gives both checks below a
        // reference that depends on neither normals nor winding.
        const Vec3 centre{0, 0.5f, 0};
        for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
            const engine::MeshVertex& p = mesh->vertices[mesh->indices[t]];
            const engine::MeshVertex& q = mesh->vertices[mesh->indices[t + 1]];
            const engine::MeshVertex& r = mesh->vertices[mesh->indices[t + 2]];
            const Vec3 mid = (p.position + q.position + r.position) * (1.0f / 3.0f);
            EXPECT_GT(Dot(p.normal, mid - centre), 0) << "triangle " << t / 3;
            EXPECT_GT(Dot(Cross(q.position - p.position, r.position - p.position), mid - centre), 0) << "triangle " << t / 3;
        }
    }
}

TEST(ArtMeshes, CharactersAreBallSizedAndAllDifferent) {
    ArtRegistry a;
    std::vector<const engine::Mesh*> meshes;
    for (const auto& d : content::CharacterRoster()) {
        SCOPED_TRACE(d.name);
        const auto* mesh = a.res.Load<engine::Mesh>(art::CharacterMeshPath(d.name));
        ASSERT_NE(mesh, nullptr);
        const Vec3 size = mesh->boundsMax - mesh->boundsMin;
        // The ball is 1 unit across, so these limits let ears, hats and the like stick out a
        // little while the model still fills the ball's place.
        for (float extent : {size.x, size.y, size.z}) {
            EXPECT_GT(extent, 0.6f);
            EXPECT_LT(extent, 1.35f);
        }
        // It stands where the ball stands: its foot near the ball's lowest point.
        EXPECT_NEAR(mesh->boundsMin.y, -0.5f, 0.1f);
        // Several colours, not one painted all over.
        std::set<std::uint32_t> colours;
        // Packs the channels into one number, 8 bits each, so that the set counts distinct
        // colours: (255, 0, 16) becomes 0xFF0010. Alpha is left out.
        for (const auto& v : mesh->vertices) colours.insert(static_cast<std::uint32_t>(v.color.r << 16 | v.color.g << 8 | v.color.b));
        // This one character may have fewer than three colours.
        if (d.name != "Onyx") {
            EXPECT_GE(colours.size(), 3u);
        }
        meshes.push_back(mesh);
    }
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        for (std::size_t j = i + 1; j < meshes.size(); ++j) {
            // Two models count as the same only when vertex count and both corners of the bounds
            // agree exactly. Colour plays no part, so a repainted copy of another character fails.
            const bool same = meshes[i]->vertices.size() == meshes[j]->vertices.size() &&
                              meshes[i]->boundsMin == meshes[j]->boundsMin && meshes[i]->boundsMax == meshes[j]->boundsMax;
            EXPECT_FALSE(same) << meshes[i]->name << " and " << meshes[j]->name;
        }
    }
}

// --- the scene's templates ---------------------------------------------------------------------

class ArtInScene : public ::testing::Test {
protected:
    void SetUp() override {
        // A static outlives the world of each test, so it is put back before the content is
        // installed; otherwise a value left by an earlier test in the process would carry over.
        GameManager::isRestart = false;
        content::Install(world);
    }
    engine::World world;
};

TEST_F(ArtInScene, NothingIsMadeUntilItIsLoaded) {
    for (const std::string& path : AllMeshPaths()) EXPECT_FALSE(world.Assets().IsLoaded(path)) << path;
    for (std::string_view path : {art::kUiAtlas, art::kDiscAtlas, art::kRegularFont, art::kBoldFont}) {
        // Has must answer without making the asset, or the check after it would fail.
        EXPECT_TRUE(world.Assets().Has(path)) << path;
        EXPECT_FALSE(world.Assets().IsLoaded(path)) << path;
    }
}

TEST_F(ArtInScene, TemplatesShowTheirMeshes) {
    ASSERT_TRUE(world.LoadSceneNow(content::kGameScene));
    world.Step(1.0f / 60);
    struct Case {
        const char* path;
        const char* mesh;
    };
    const Case cases[] = {{"FirstGround", "Tile"},
                          {"FirstGround/Bounce/CenterPoint", "CenterPoint"},
                          {"Player/AlternativeModel", "AlternativeBall"},
                          {"EnvPatch/PillarLeft", "EnvPillar"},
                          {"EnvPatch/EnvCube", "EnvCube"},
                          {"EnvPatch/EnvHill", "EnvHill"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::SceneObject* o = world.FindPath(c.path);
        ASSERT_NE(o, nullptr);
        // Compares pointers, not contents: the object must share the registry's mesh and not carry
        // a copy of its own.
        EXPECT_EQ(o->GetComponent<engine::MeshFilter>()->mesh, world.Assets().Load<engine::Mesh>(art::MeshPath(c.mesh)));
    }
    // The ball wears the selected character's model.
    EXPECT_EQ(world.FindPath("Player")->GetComponent<engine::MeshFilter>()->mesh,
              world.Assets().Load<engine::Mesh>(art::CharacterMeshPath(content::CharacterRoster()[0].name)));

    // The slab is exactly the tile's trigger volume.
    const auto* tile = world.Assets().Load<engine::Mesh>(art::MeshPath("Tile"));
    const Vec3 size = tile->boundsMax - tile->boundsMin;
    const Vec3 trigger = world.FindPath("FirstGround")->GetComponent<engine::BoxCollider>()->size;
    EXPECT_NEAR(size.x, trigger.x, 1e-4f);
    EXPECT_NEAR(size.y, trigger.y, 1e-4f);
    EXPECT_NEAR(size.z, trigger.z, 1e-4f);

    for (const engine::Template& t : {content::CoinTemplate(), content::ObstacleTemplate(), content::FadingGroundTemplate()}) {
        engine::SceneObject* o = world.Instantiate(t, {0, -50, 0}, engine::Quat::Identity());
        EXPECT_NE(o->GetComponent<engine::MeshFilter>()->mesh, nullptr) << t.name;
    }
    // Covers everything since the scene was loaded, the three templates included: a single log
    // line fails the test.
    EXPECT_TRUE(world.Log().Take().empty());

    // Meshes painted in colour are painted for the material colour their templates author.
    engine::SceneObject* coin = world.Instantiate(content::CoinTemplate(), {0, -50, 0}, engine::Quat::Identity());
    // Vertex colours are multiplied by the material's colour, so the constant used when painting
    // and the one in the template have to change together.
    EXPECT_EQ(coin->GetComponent<engine::MeshRenderer>()->material.color, art::kCoinMaterial);
    EXPECT_EQ(world.FindPath("Player/AlternativeModel")->GetComponent<engine::MeshRenderer>()->material.color,
              art::kAlternativeBallMaterial);
}

TEST_F(ArtInScene, TheRunScreensShowSprites) {
    ASSERT_TRUE(world.LoadSceneNow(content::kGameScene));
    struct Case {
        const char* path;
        const char* sprite;
    };
    const Case cases[] = {{"Canvas/PlayBtn", "ButtonWide"},        {"Canvas/PlayBtn/Icon", "Play"},
                          {"Canvas/GameOver/HomeBtn/Icon", "Home"}, {"Canvas/SettingsGroup/SoundOffBtn/Icon", "SoundOff"},
                          {"Canvas/Gameplay/CoinPill/CoinIcon", "Coin"},     {"Canvas/ServicesGroup/TwitterBtn/Icon", "Tweet"},
                          {"Canvas/Hand", "Hand"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::SceneObject* o = world.FindPath(c.path);
        ASSERT_NE(o, nullptr);
        const engine::Sprite* sprite = o->GetComponent<engine::Image>()->sprite;
        ASSERT_NE(sprite, nullptr);
        // Compared by name, which tells apart sprites that share one texture.
        EXPECT_EQ(sprite->name, c.sprite);
    }
    // Every sprite on the screens comes out of the one UI atlas: one texture to draw from.
    std::set<const engine::Texture*> textures;
    world.ForEachObject([&](engine::SceneObject& o) {
        if (auto* image = o.GetComponent<engine::Image>(); image && image->sprite) textures.insert(image->sprite->texture.get());
    });
    // Exactly one: an empty set would mean that no image had a sprite at all, two that some sprite
    // came from elsewhere.
    EXPECT_EQ(textures.size(), 1u);
}

// --- sprites -----------------------------------------------------------------------------------

void ExpectDrawn(const engine::Sprite& s) {
    ASSERT_NE(s.texture, nullptr);
    const engine::Texture& t = *s.texture;
    const int x0 = static_cast<int>(s.region.x), y0 = static_cast<int>(s.region.y);
    const int w = static_cast<int>(s.region.width), h = static_cast<int>(s.region.height);
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // The region must lie within the texture before its pixels are read.
    ASSERT_LE(x0 + w, t.width);
    ASSERT_LE(y0 + h, t.height);
    std::set<std::uint32_t> colours;
    int covered = 0, partial = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const engine::Rgba8 p = t.Pixel(x, y);
            // Clear pixels are left out of the colour count too, since their colour is never seen.
            if (p.a == 0) continue;
            ++covered;
            if (p.a < 255) ++partial;
            colours.insert(static_cast<std::uint32_t>(p.r) << 24 | static_cast<std::uint32_t>(p.g) << 16 |
                           static_cast<std::uint32_t>(p.b) << 8 | p.a);
        }
    }
    // At least a twentieth must be covered. For a 64 by 64 region the integer division gives 204,
    // so 205 pixels are the fewest that pass.
    EXPECT_GT(covered, w * h / 20) << "next to blank";
    // Alpha is part of the packed value, so soft edges add to this count as well as shading does.
    EXPECT_GT(colours.size(), 4u) << "a single flat colour";
    EXPECT_GT(partial, 0) << "edges without anti-aliasing";
    // Round shapes leave their corners clear.
    for (const auto& [x, y] : {std::pair{x0, y0}, {x0 + w - 1, y0}, {x0, y0 + h - 1}, {x0 + w - 1, y0 + h - 1}}) {
        EXPECT_EQ(t.Pixel(x, y).a, 0) << "corner " << x << "," << y;
    }
}

TEST(ArtSprites, EveryUiSpriteAndDiscIsDrawn) {
    ArtRegistry a;
    std::vector<std::string> paths;
    for (std::string_view name : art::UiSpriteNames()) paths.push_back(art::UiSpritePath(name));
    for (int n = 0; n < content::kSongCount; ++n) paths.push_back(art::DiscPath(n));
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const auto* sprite = a.res.Load<engine::Sprite>(path);
        ASSERT_NE(sprite, nullptr);
        ExpectDrawn(*sprite);
    }
    // Sprites that load but complain while being drawn fail here.
    EXPECT_TRUE(a.log.empty());
}

TEST(ArtSprites, AtlasRegionsDoNotTouch) {
    ArtRegistry a;
    for (std::string_view path : {art::kUiAtlas, art::kDiscAtlas}) {
        SCOPED_TRACE(path);
        const auto* atlas = a.res.Load<art::SpriteAtlas>(path);
        ASSERT_NE(atlas, nullptr);
        for (std::size_t i = 0; i < atlas->regions.size(); ++i) {
            // Starting at i + 1 takes each pair once and never compares a region with itself.
            for (std::size_t j = i + 1; j < atlas->regions.size(); ++j) {
                // Growing one of the two is enough, as the gap between them is the same from
                // either side. A region at x = 10 that is 20 wide becomes 8 to 32, so a neighbour
                // in the same rows starting at 31 fails.
                engine::Rect grown = atlas->regions[i].rect;
                grown = {grown.x - 2, grown.y - 2, grown.width + 4, grown.height + 4};  // a gutter between them
                EXPECT_TRUE(engine::Intersect(grown, atlas->regions[j].rect).Empty())
                    << atlas->regions[i].name << " and " << atlas->regions[j].name;
            }
        }
    }
}

TEST(ArtSprites, EverySongHasADiscOfItsOwn) {
    ArtRegistry a;
    std::set<std::uint64_t> seen;
    for (int n = 0; n < content::kSongCount; ++n) {
        const auto* disc = a.res.Load<engine::Sprite>(art::DiscPath(n));
        ASSERT_NE(disc, nullptr);
        std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a over every third pixel
        // Hashing starts at the disc's own corner, so where it sits in the atlas does not affect
        // the result.
        const int x0 = static_cast<int>(disc->region.x), y0 = static_cast<int>(disc->region.y);
        for (int y = y0; y < y0 + static_cast<int>(disc->region.height); y += 3) {
            for (int x = x0; x < x0 + static_cast<int>(disc->region.width); x += 3) {
                const engine::Rgba8 p = disc->texture->Pixel(x, y);
                // The multiplication wraps at 64 bits by design. Each step depends on the one
                // before, so the same pixels in a different arrangement give a different hash.
                for (std::uint8_t byte : {p.r, p.g, p.b, p.a}) hash = (hash ^ byte) * 1099511628211ULL;
            }
        }
        EXPECT_TRUE(seen.insert(hash).second) << "disc " << n << " repeats another";
        // The spindle hole shows through.
        const engine::Vec2 c = disc->region.Center();
        EXPECT_EQ(disc->texture->Pixel(static_cast<int>(c.x), static_cast<int>(c.y)).a, 0) << n;
    }
}

// --- fonts -------------------------------------------------------------------------------------

TEST(ArtFonts, EveryPrintableCharacterHasAGlyph) {
    ArtRegistry a;
    for (std::string_view path : {art::kRegularFont, art::kBoldFont}) {
        SCOPED_TRACE(path);
        const auto* font = a.res.Load<engine::Font>(path);
        ASSERT_NE(font, nullptr);
        ASSERT_NE(font->atlas, nullptr);
        EXPECT_EQ(font->bakedPixelSize, art::kFontPixelSize);
        // These limits scale with the baked size: at 100 pixels the ascent must be over 60 and the
        // line under 150, with the ascent below the line height.
        EXPECT_GT(font->ascent, 0.6f * font->bakedPixelSize);
        EXPECT_LT(font->ascent, font->lineHeight);
        EXPECT_LT(font->lineHeight, 1.5f * font->bakedPixelSize);
        for (char32_t c = engine::Font::kFirst; c <= engine::Font::kLast; ++c) {
            SCOPED_TRACE(static_cast<char>(c));
            const engine::Glyph& g = font->Find(c);
            EXPECT_GT(g.advance, 0);
            EXPECT_LT(g.advance, font->bakedPixelSize * 1.2f);
            // A space moves the pen but has no pixels, so the checks on its box and ink do not
            // apply.
            if (c == U' ') continue;
            ASSERT_GT(g.width, 0);
            ASSERT_GT(g.height, 0);
            ASSERT_LE(g.atlasX + g.width, font->atlas->width);
            ASSERT_LE(g.atlasY + g.height, font->atlas->height);
            // Counts pixels more than half covered, so a glyph box holding only faint edge pixels
            // does not pass.
            int ink = 0;
            for (int y = g.atlasY; y < g.atlasY + g.height; ++y)
                for (int x = g.atlasX; x < g.atlasX + g.width; ++x) ink += font->atlas->Pixel(x, y).a > 128;
            EXPECT_GT(ink, 0);
            // Glyphs hang from the baseline within the line.
            EXPECT_GE(g.offsetY, -font->ascent - 2);
            // `offsetY` runs from the baseline to the glyph's top, negative above it. An offset of
            // -40 with a height of 50 ends 10 below the baseline.
            EXPECT_LE(g.offsetY + static_cast<float>(g.height), font->lineHeight);
        }
        // Glyph pixels are white: the text's colour tints them.
        const engine::Glyph& w = font->Find(U'W');
        const engine::Rgba8 p = font->atlas->Pixel(w.atlasX + w.width / 2, w.atlasY + w.height / 2);
        // The expected pixel borrows its alpha from `p`, so only the colour is tested. How far the
        // glyph covers a pixel is held in alpha alone.
        EXPECT_EQ((engine::Rgba8{255, 255, 255, p.a}), p);
    }
}

TEST(ArtFonts, MeasuringText) {
    ArtRegistry a;
    const auto* regular = a.res.Load<engine::Font>(art::kRegularFont);
    const auto* bold = a.res.Load<engine::Font>(art::kBoldFont);
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(regular->LineWidth("", 40), 0);
    // Rules out a fixed advance: wide letters must measure more than twice as wide as narrow ones.
    EXPECT_GT(regular->LineWidth("WWW", 40), regular->LineWidth("iii", 40) * 2);
    // Width scales with the requested size without rounding to whole pixels, so text keeps its
    // proportions at any size.
    EXPECT_NEAR(regular->LineWidth("Game Over", 128), 2 * regular->LineWidth("Game Over", 64), 1e-3f);
    EXPECT_GT(bold->LineWidth("Game Over", 64), regular->LineWidth("Game Over", 64));
    // Outside the baked range measures as '?'.
    EXPECT_EQ(regular->LineWidth("\x01", 64), regular->LineWidth("?", 64));
}

TEST(ArtFonts, BytesThatAreNoFontGiveNoFontAndALogLine) {
    LogRecorder log;
    const std::vector<unsigned char> junk(64, 0xAB);
    EXPECT_EQ(art::BakeFont(junk, "Junk", 64, log.Sink()), nullptr);
    EXPECT_EQ(art::BakeFont({}, "Empty", 64, log.Sink()), nullptr);
    // Fatal, because the next line reads the first entry. Each call must add exactly one entry, in
    // the order of the calls, and an empty input is reported just like junk.
    ASSERT_EQ(CodesOf(log.entries), (std::vector<std::string>{"art.font.notTrueType", "art.font.notTrueType"}));
    // The message must name the font, since the code alone is the same for both.
    EXPECT_NE(log.entries[0].text.find("Junk"), std::string::npos) << log.entries[0];
}

}  // namespace
}  // namespace hop::testing
