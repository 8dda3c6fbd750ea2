/*
 * Ties each piece of art to a string path and hands it out by that path. RegisterArt gives the
 * resources a loader per mesh, atlas, sprite and font, and the Load functions rebuild the same
 * path to ask for one. A sprite's loader in turn loads its atlas, so sprites of one atlas share
 * one texture. RegisterArt has to run first: a path nobody registered loads as null, without a log
 * line.
 */
#include "content/art/art_assets.h"

#include <memory>

#include "content/art/character_meshes.h"
#include "content/art/embedded_fonts.h"
#include "content/art/font_baker.h"
#include "content/art/game_meshes.h"
#include "content/art/painting_ahead.h"
#include "content/art/song_discs.h"
#include "content/art/sprite_atlas.h"
#include "content/art/ui_sprites.h"
#include "content/characters.h"
#include "content/song_catalogue.h"

namespace hop::content::art {

namespace {

// The maker is a plain function pointer, so a lambda in the table must capture nothing; one that
// needs an argument writes it in its body, as the two hills do with 1 and 7.
struct MeshRecipe {
    std::string_view name;
    std::unique_ptr<engine::Mesh> (*make)();
};

constexpr MeshRecipe kMeshes[] = {
    {"Tile", MakeTileMesh},
    {"CenterPoint", MakeCenterPointMesh},
    {"Coin", [] { return MakeCoinMesh(kCoinMaterial); }},
    {"Obstacle", [] { return MakeObstacleMesh(engine::Color::White()); }},
    {"Ball", [] { return MakeBallMesh(engine::Color::White()); }},
    {"AlternativeBall", [] { return MakeAlternativeBallMesh(kAlternativeBallMaterial); }},
    {"EnvPillar", MakePillarMesh},
    {"EnvCube", MakeFloatingCubeMesh},
    {"EnvHill", [] { return MakeHillMesh(1); }},
    {"EnvHillWide", [] { return MakeHillMesh(7); }},
};

// Built from kMeshes at compile time, so a new recipe shows up in GameMeshNames() with no second
// list to keep in step.
constexpr std::array<std::string_view, std::size(kMeshes)> kMeshNames = [] {
    std::array<std::string_view, std::size(kMeshes)> names{};
    for (std::size_t i = 0; i < std::size(kMeshes); ++i) names[i] = kMeshes[i].name;
    return names;
}();

// Null has two meanings here: a path that was never registered is passed over silently, while a
// registered one whose loader gave nothing is logged. Callers must take null in both cases.
template <class T>
T* LoadOrSay(engine::World& world, const std::string& path) {
    engine::Resources& res = world.Assets();
    if (!res.Has(path)) return nullptr;
    T* asset = res.Load<T>(path);
    if (!asset) world.Log().Write(art_log::kAssetFailed, "Art: " + path + " could not be made; drawn without it");
    return asset;
}

/// Sprites handed out from an atlas: they share its texture.
void RegisterAtlasSprites(engine::Resources& res, std::string_view atlasPath, std::span<const std::string> names,
                          const std::string& prefix) {
    for (const std::string& name : names) {
        std::string path = prefix;
        path += name;
        // The loader runs after this function has returned, so it owns a copy of the name. The
        // atlas path stays a view and must point at text that outlives the loader, as the
        // constants passed in do.
        res.Register(path, [&res, atlasPath, name]() -> std::unique_ptr<engine::Asset> {
            const auto* atlas = res.Load<SpriteAtlas>(atlasPath);
            const engine::Rect* region = atlas ? atlas->Find(name) : nullptr;
            // A failed atlas and a name the atlas lacks both end as null, which LoadOrSay then
            // reports under the sprite's path.
            if (!region) return nullptr;
            return std::make_unique<engine::Sprite>(name, atlas->texture, *region);
        });
    }
}

}  // namespace

std::string MeshPath(std::string_view name) {
    std::string path = "Meshes/";
    path += name;
    return path;
}

// The folder goes inside the mesh folder: "Robot" becomes "Meshes/Characters/Robot", so a
// character cannot clash with a game mesh of the same name.
std::string CharacterMeshPath(std::string_view characterName) {
    std::string path = "Characters/";
    path += characterName;
    return MeshPath(path);
}

std::string UiSpritePath(std::string_view name) {
    std::string path = "UI/";
    path += name;
    return path;
}

std::string DiscPath(int songNumber) {
    std::string path = "Discs/";
    path += std::to_string(songNumber);
    return path;
}

// Puts the whole path under a prefix, so "UI/Star" gives "Ahead/UI/Star", a key apart from the
// asset's own.
std::string AheadPath(std::string_view path) {
    std::string ahead = "Ahead/";
    ahead += path;
    return ahead;
}

// The span views a static array, so it stays valid for the whole run. Character meshes are not in
// it.
std::span<const std::string_view> GameMeshNames() { return kMeshNames; }

std::unique_ptr<engine::Font> BakeGameFont(bool bold, const engine::LogSink& log) {
    if (bold) return BakeFont({kDejaVuSansBold, kDejaVuSansBoldSize}, "DejaVu Sans Bold", kFontPixelSize, log);
    return BakeFont({kDejaVuSans, kDejaVuSansSize}, "DejaVu Sans", kFontPixelSize, log);
}

void RegisterArt(engine::Resources& res, engine::LogSink log) {
    for (const MeshRecipe& m : kMeshes) {
        res.Register(MeshPath(m.name), [make = m.make]() -> std::unique_ptr<engine::Asset> { return make(); });
    }
    for (const CharacterDesign& design : CharacterRoster()) {
        // The design is copied into the loader, which therefore does not lean on the roster when
        // it runs.
        res.Register(CharacterMeshPath(design.name),
                     [design]() -> std::unique_ptr<engine::Asset> { return MakeCharacterMesh(design); });
    }

    // Calls the finishing step it is given and turns the result into a plain Asset pointer; both
    // painted atlases share it.
    const auto atlas = [](auto finish) -> std::unique_ptr<engine::Asset> { return finish(); };
    RegisterPainted<AtlasPainting>(res, std::string(kUiAtlas), BeginUiAtlas, MakeUiAtlas, atlas);
    std::vector<std::string> uiNames;
    for (std::string_view name : UiSpriteNames()) uiNames.emplace_back(name);
    // This prefix must match UiSpritePath, and "Discs/" below must match DiscPath, or lookups miss
    // without a log line.
    RegisterAtlasSprites(res, kUiAtlas, uiNames, "UI/");

    RegisterPainted<AtlasPainting>(res, std::string(kDiscAtlas), BeginDiscAtlas, MakeDiscAtlas, atlas);
    std::vector<std::string> discNames;
    // Numbers run from 0 to kSongCount - 1, the same form DiscPath(n) writes.
    for (int n = 0; n < kSongCount; ++n) discNames.push_back(std::to_string(n));
    RegisterAtlasSprites(res, kDiscAtlas, discNames, "Discs/");
    res.Register(std::string(kSplashDiscAtlas), []() -> std::unique_ptr<engine::Asset> { return MakeSplashDiscAtlas(); });
    const std::string splash[] = {"Splash"};
    // The splash disc sits beside the numbered ones but has its own atlas, so loading it does not
    // ask for the atlas of all the songs.
    RegisterAtlasSprites(res, kSplashDiscAtlas, splash, "Discs/");

    // Each font loader keeps its own copy of the sink, since baking happens after RegisterArt is
    // done.
    res.Register(std::string(kRegularFont), [log]() -> std::unique_ptr<engine::Asset> { return BakeGameFont(false, log); });
    res.Register(std::string(kBoldFont), [log]() -> std::unique_ptr<engine::Asset> { return BakeGameFont(true, log); });
}

engine::Mesh* LoadMesh(engine::World& world, std::string_view name) {
    return LoadOrSay<engine::Mesh>(world, MeshPath(name));
}

engine::Mesh* LoadCharacterMesh(engine::World& world, std::string_view characterName) {
    return LoadOrSay<engine::Mesh>(world, CharacterMeshPath(characterName));
}

const engine::Sprite* LoadUiSprite(engine::World& world, std::string_view name) {
    return LoadOrSay<engine::Sprite>(world, UiSpritePath(name));
}

}  // namespace hop::content::art
