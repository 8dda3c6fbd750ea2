/*
 * Runs a song's theme on a timer, changing three background layers and the tile colours in a loop.
 * Start() picks the song, loads its pictures and colours, then books ChangeFirst(); the three
 * change methods each book the next, and the third books the first again. Tiles are added through
 * AddNewTileToList(), and ChangeAllTiles() sends each step's colour to that list. imageNo is
 * static and so carries over between scenes until SetStart() puts it back to 0.
 */
#include "themes/bg_changer.h"

#include <string>

#include "engine/core/template_asset.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tween.h"
#include "themes/colors_manager.h"
#include "themes/tiles_color_changer.h"

namespace hop {

using engine::Color;

namespace {

// What tiles blend to when a song's colour set is missing or short: still readable.
const Color kFallbackColors[] = {{0.96f, 0.36f, 0.52f, 1}, {0.25f, 0.78f, 0.95f, 1}, {1.0f, 0.78f, 0.25f, 1}};

}  // namespace

std::string BgChanger::BackgroundPath(int song, int layer) {
    std::string path = "BG/";
    path += std::to_string(song);
    path += "/bg";
    path += std::to_string(layer + 1);
    return path;
}

std::string BgChanger::ColorsPath(int song) {
    std::string path = "Colors/";
    path += std::to_string(song);
    return path;
}

void BgChanger::Awake() {
    // Tiles register as the pool makes them; room for a long track up front.
    tilesList.reserve(64);
}

void BgChanger::AddNewTileToList(TilesColorChanger* tileToAdd) {
    if (tileToAdd) tilesList.push_back(tileToAdd);
}

// song_ must be set before the two loaders, which build their paths from it, and the colours must
// be loaded before CheckBgColor(), which starts no blend while tiles_Colors is null.
void BgChanger::Start() {
    PlayLayer(0, true);
    song_ = ThemeSong();
    LoadBackgrounds();
    LoadColors();
    if (firstTile) {
        if (auto* tile = firstTile->GetComponentInChildren<TilesColorChanger>(true)) tile->CheckBgColor();
    }
    // Until this fires, imageNo still holds the last scene's step, which picks the tile colour
    // below; then the count and the blend restart at colour 0.
    Invoke(&BgChanger::SetStart, 0.1f);
    // The step the last scene reached; after the third change that is colour 0 again.
    ChangeAllTiles(TileColor(imageNo == 3 ? 0 : imageNo));
    Invoke(&BgChanger::ChangeFirst, kStepSeconds);
}

// The colour set alone decides whether a song has a theme; its pictures are not looked at here.
// Song 0 is returned without a test, as LoadColors() can fall back to the built-in colours.
int BgChanger::ThemeSong() {
    const int stored = Settings().GetInt("lastSelectedSong", 0);
    if (GetWorld().Assets().Has(ColorsPath(stored))) return stored;
    Log(theme_log::kNoThemeForSong, "No theme for song " + std::to_string(stored) + "; showing the theme of song 0");
    return 0;
}

void BgChanger::LoadBackgrounds() {
    engine::Resources& assets = GetWorld().Assets();
    for (int layer = 0; layer < 3; ++layer) {
        engine::SceneObject* o = bgGameObjects[static_cast<std::size_t>(layer)];
        auto* renderer = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
        if (!renderer) {
            Log(theme_log::kLayerNoSprite, "Background layer " + std::to_string(layer) + " has no SpriteRenderer");
            // One layer without a renderer does not keep the others from loading.
            continue;
        }
        const std::string path = BackgroundPath(song_, layer);
        if (const auto* sprite = assets.Load<engine::Sprite>(path)) {
            renderer->sprite = sprite;
        } else {
            Log(theme_log::kBackgroundMissing, "Background " + path + " is missing; the layer keeps its picture");
        }
    }
}

// Leaves tiles_Colors with at least three colours. A set with too few has its list replaced in the
// loaded instance; when no ColorsManager was found, one is added to this object.
void BgChanger::LoadColors() {
    const std::string path = ColorsPath(song_);
    const auto* asset = GetWorld().Assets().Load<engine::TemplateAsset>(path);
    engine::SceneObject* set = asset && asset->prefab ? GetWorld().Instantiate(asset->prefab, {}, {}, &Object()) : nullptr;
    tiles_Colors = set ? set->GetComponentInChildren<ColorsManager>(true) : nullptr;
    if (tiles_Colors && tiles_Colors->chooseColors.size() >= 3) return;
    Log(theme_log::kColourSetMissing,
        "Colour set " + path + " is missing or has fewer than 3 colours; using the built-in colours");
    if (!tiles_Colors) tiles_Colors = Object().AddComponent<ColorsManager>();
    tiles_Colors->chooseColors.assign(std::begin(kFallbackColors), std::end(kFallbackColors));
}

Color BgChanger::TileColor(int index) const {
    if (!tiles_Colors || tiles_Colors->chooseColors.empty()) return kFallbackColors[0];
    const auto& colors = tiles_Colors->chooseColors;
    if (index < 0 || static_cast<std::size_t>(index) >= colors.size()) index = 0;
    return colors[static_cast<std::size_t>(index)];
}

void BgChanger::SetStart() {
    imageNo = 0;
    PlayLayer(0, true);
    ChangeAllTiles(TileColor(0));
}

void BgChanger::ChangeFirst() {
    // Coming from ChangeThird() the count is 3, so it is reset first and ends at 1.
    imageNo = 0;
    ++imageNo;
    PlayLayer(0, false);
    PlayLayer(1, true);
    ChangeAllTiles(TileColor(1));
    Invoke(&BgChanger::ChangeSecond, kStepSeconds);
}

void BgChanger::ChangeSecond() {
    ++imageNo;
    PlayLayer(1, false);
    PlayLayer(2, true);
    ChangeAllTiles(TileColor(2));
    Invoke(&BgChanger::ChangeThird, kStepSeconds);
}

// Returns to layer 0 and colour 0 while imageNo goes to 3. The steps fall at about 15, 30 and 45
// seconds, and ChangeFirst() follows at 60.
void BgChanger::ChangeThird() {
    ++imageNo;
    PlayLayer(2, false);
    PlayLayer(0, true);
    ChangeAllTiles(TileColor(0));
    Invoke(&BgChanger::ChangeFirst, kStepSeconds);
}

// `layer` must be 0 to 2, as it indexes the array directly. A layer without an object or a Tween
// is skipped, so the rest of the step still runs.
void BgChanger::PlayLayer(int layer, bool show) {
    engine::SceneObject* o = bgGameObjects[static_cast<std::size_t>(layer)];
    auto* tween = o ? o->GetComponent<engine::Tween>() : nullptr;
    if (!tween) return;
    if (show) {
        tween->PlayForward();
    } else {
        tween->PlayReverse();
    }
}

// Each call restarts the blend of every listed tile from its present colour. The list holds plain
// pointers, so a registered tile must still exist whenever a step runs.
void BgChanger::ChangeAllTiles(Color color) {
    for (TilesColorChanger* tile : tilesList) tile->ChangeTileColor(color);
}

void BgChanger::Inspect(engine::FieldWriter& w) const {
    w.Field("imageNo", imageNo);
    w.Field("song", song_);
    w.Field("firstTile", firstTile);
    w.Field("tiles_Colors", static_cast<const engine::Component*>(tiles_Colors));
    w.BeginList("bgGameObjects");
    for (const engine::SceneObject* o : bgGameObjects) w.Field("", o);
    w.EndList();
    w.Field("tilesList", static_cast<int>(tilesList.size()));
}

bool BgChanger::Call(std::string_view method, const engine::CallArgs& args) {
    static const engine::NamedOperation<BgChanger> kOps[] = {
        {"SetStart", &BgChanger::SetStart},
        {"ChangeFirst", &BgChanger::ChangeFirst},
        {"ChangeSecond", &BgChanger::ChangeSecond},
        {"ChangeThird", &BgChanger::ChangeThird},
    };
    return engine::CallByName(*this, kOps, method, args);
}

}  // namespace hop
