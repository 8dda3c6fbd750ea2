#include "content/themes_content.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/art/game_meshes.h"
#include "content/art/painting_ahead.h"
#include "content/background_art.h"
#include "content/song_catalogue.h"
#include "engine/core/template_asset.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/storage/resources.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tween.h"
#include "themes/bg_changer.h"
#include "themes/colors_manager.h"
#include "themes/tiles_color_changer.h"

namespace hop::content {

using engine::SceneObject;
using engine::World;

namespace {

// Far behind everything the track shows, well inside the camera's far plane.
constexpr float kBackgroundDistance = 400;
// A cross-fade long enough to read as a change of scene rather than a flash.
constexpr float kLayerFade = 1.2f;
constexpr const char* kTileTop = "Tiles/Top";

}  // namespace

namespace {

// Inlined into the loop over our songs, which is all the page's build makes of it.
[[gnu::always_inline]] inline void RegisterTheme(engine::Resources& resources, int song, int look) {
    for (int layer = 0; layer < 3; ++layer) {
        std::string path = BgChanger::BackgroundPath(song, layer);
        // A sprite painted when first drawn, or ahead of that in slices.
        auto sprite = [path](auto paint) -> std::unique_ptr<engine::Asset> {
            return std::make_unique<engine::Sprite>(path, kBackgroundWidth, kBackgroundHeight, paint);
        };
        art::RegisterPainted<BackgroundPainting>(
            resources, path, [look, layer] { return std::make_unique<BackgroundPainting>(look, layer); },
            [look, layer] { return PaintBackground(look, layer); }, sprite);
    }
    resources.Register(BgChanger::ColorsPath(song), [look] {
        return std::make_unique<engine::TemplateAsset>(engine::Template{"Colors", [look](World& w) {
            SceneObject* o = w.CreateObject("Colors");
            const auto tiles = ThemeTileColors(look);
            o->AddComponent<ColorsManager>()->chooseColors.assign(tiles.begin(), tiles.end());
            return o;
        }});
    });
}

}  // namespace

void RegisterSongTheme(engine::Resources& resources, int song, int look) { RegisterTheme(resources, song, look); }

void RegisterThemes(engine::Resources& resources) {
    for (int song = 0; song < kSongCount; ++song) RegisterTheme(resources, song, song);
    resources.Register(kTileTop, [] {
        // As many texels across as the tile's proportions give 64 deep.
        constexpr int kHeight = 64;
        constexpr int kWidth = static_cast<int>(kHeight * art::kTileMeshSize.x / art::kTileMeshSize.z + 0.5f);
        return std::make_unique<engine::Sprite>(kTileTop, kWidth, kHeight,
                                                [] { return PaintTileTop(kWidth, kHeight); });
    });
}

engine::Vec2 FillViewSize(const engine::Camera* camera, float distance) {
    const float fov = camera ? camera->fieldOfView : 60.0f;
    const float aspect = camera ? camera->Aspect() : 9.0f / 16.0f;
    const float viewH = 2.0f * distance * std::tan(fov * 0.5f * engine::kDegToRad);
    const float pictureAspect = static_cast<float>(kBackgroundWidth) / static_cast<float>(kBackgroundHeight);
    // A hair over, so no edge shows.
    const float height = std::max(viewH, viewH * aspect / pictureAspect) * 1.02f;
    return {height * pictureAspect, height};
}

void BuildThemes(World& world, SceneObject& camera, SceneObject* firstTile) {
    SceneObject* driver = world.CreateObject("BgChanger");
    auto* changer = driver->AddComponent<BgChanger>();
    changer->firstTile = firstTile;

    // The layers hang from the camera, facing it, so they fill the view wherever it goes.
    const engine::Vec2 size = FillViewSize(camera.GetComponent<engine::Camera>(), kBackgroundDistance);

    static const char* const kNames[] = {"Background1", "Background2", "Background3"};
    for (int layer = 0; layer < 3; ++layer) {
        SceneObject* o = world.CreateObject(kNames[layer], &camera);
        o->GetTransform().SetLocalPosition({0, 0, kBackgroundDistance});
        auto* sprite = o->AddComponent<engine::SpriteRenderer>();
        sprite->size = size;
        sprite->sortingOrder = layer - 3;  // behind everything, later layers over earlier ones
        sprite->color = {1, 1, 1, 0};      // hidden until the driver shows it
        auto* fade = o->AddComponent<engine::Tween>();
        fade->property = engine::Tween::Property::Alpha;
        fade->curve = engine::Tween::Curve::EaseInOut;
        fade->fromAlpha = 0;
        fade->toAlpha = 1;
        fade->duration = kLayerFade;
        changer->bgGameObjects[static_cast<std::size_t>(layer)] = o;
    }
}

void AddTileTop(World& world, SceneObject& holder, SceneObject& base) {
    SceneObject* top = world.CreateObject("TileTop", &holder);
    // Flat on the tile's top face, just above it.
    top->GetTransform().SetLocalPosition({0, 0.105f, 0});
    top->GetTransform().SetLocalEulerAngles({90, 0, 0});
    auto* sprite = top->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = world.Assets().Load<engine::Sprite>(kTileTop);
    sprite->size = {art::kTileMeshSize.x, art::kTileMeshSize.z};
    sprite->sortingOrder = 10;
    auto* changer = top->AddComponent<TilesColorChanger>();
    changer->basement3d = &base;
}

}  // namespace hop::content
