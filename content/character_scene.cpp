/*
 * Builds the scene where the player browses, buys and selects a character. BuildCharacterScene
 * makes the managers, the event system and an empty canvas first, then the camera with its
 * backdrop, then the CharacterScroller, and last the controls that fill the canvas. The scroller
 * is the hub: most buttons call its methods through bound pointers, and the labels, price panel
 * and action buttons it works with are handed over through its public fields. The helpers before
 * it wrap the shared canvas builders with this scene's defaults, such as the sprite folder, bold
 * text and the caption size.
 */
#include "content/character_scene.h"

#include <functional>
#include <string>

#include "content/background_art.h"
#include "content/canvas_building.h"
#include "content/my_songs_content.h"
#include "content/services.h"
#include "content/themes_content.h"
#include "engine/platform/house/house_ad_views.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui_system.h"
#include "screens/character_scroller.h"
#include "services/sound_manager.h"
#include "themes/bg_changer.h"

namespace hop::content {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::World;

namespace {

// The carousel's camera looks along +z at the centre slot from this far back.
constexpr Vec3 kCameraPosition{0, 1.2f, -10};
// Degrees, tilting the view down. From a height of 1.2 the view axis drops about 1.05 over the 10
// units to the carousel, so it passes roughly 0.15 above the centre slot's origin.
constexpr float kCameraPitch = 6;
// Used both to place the backdrop and to size it with FillViewSize; the two must agree for the
// picture to fill the view exactly.
constexpr float kBackdropDistance = 300;

const Color kBar{0.08f, 0.06f, 0.16f, 0.55f};
using menu_palette::kAccent;
const Color kSelect{0.30f, 0.85f, 0.45f, 1};
using menu_palette::kButton;
const Color kMuted{0.55f, 0.55f, 0.62f, 1};

/// An image of `color`, or the sprite "UI/<name>" tinted by it where that is registered.
engine::Image* Box(World& w, const char* name, SceneObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                   Color color, const char* uiSprite) {
    // A null uiSprite leaves the path empty, which is also AddImage's default for an image without
    // art; "Panel" becomes "UI/Panel".
    std::string path;
    if (uiSprite) {
        path = "UI/";
        path += uiSprite;
    }
    return AddImage(w, name, parent, anchor, position, size, color, path);
}

engine::Text* Caption(World& w, const char* name, SceneObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                      const char* words, int fontSize) {
    return AddText(w, name, parent, anchor, position, size, words, fontSize, engine::FontStyle::Bold);
}

// Puts the Button on the same object as its image, so the image's rect is the tap area. No click
// sound is added here: a handler that wants one has to play it, as the one of UnlockShowBtn does.
engine::Button* Control(World& w, const char* name, SceneObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                        Color color, const char* uiSprite, const char* caption, std::function<void()> onClick) {
    engine::Image* image = Box(w, name, parent, anchor, position, size, color, uiSprite);
    auto* button = image->Object().AddComponent<engine::Button>();
    button->onClick.AddListener(std::move(onClick));
    // The label gets the button's full size and its centre. The round buttons pass null and
    // receive an icon child from the caller instead.
    if (caption) Caption(w, "Label", &image->Object(), {0.5f, 0.5f}, {}, size, caption, 64);
    return button;
}

void BuildCamera(World& world) {
    SceneObject* camera = world.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->GetTransform().SetPosition(kCameraPosition);
    camera->GetTransform().SetEulerAngles({kCameraPitch, 0, 0});
    auto* cam = camera->AddComponent<engine::Camera>();
    cam->backgroundColor = {0.32f, 0.22f, 0.55f, 1};

    // The selected song's first picture behind the carousel, filling the view.
    std::string path = BgChanger::BackgroundPath(world.Settings().GetInt("lastSelectedSong", 0), 0);
    // A song without a registered picture borrows the first picture of song 0. If that cannot be
    // loaded either, the function returns early and the camera's plain background colour is all
    // that shows.
    if (!world.Assets().Has(path)) path = BgChanger::BackgroundPath(0, 0);
    const auto* picture = world.Assets().Load<engine::Sprite>(path);
    if (!picture) return;
    SceneObject* backdrop = world.CreateObject("Backdrop", camera);
    // Local to the camera, so the picture stays square to the view in spite of the pitch.
    backdrop->GetTransform().SetLocalPosition({0, 0, kBackdropDistance});
    auto* sprite = backdrop->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = picture;
    sprite->sortingOrder = -1;
    sprite->size = FillViewSize(cam, kBackdropDistance);
}

}  // namespace

void BuildCharacterScene(World& world) {
    AddPersistentManagers(world);
    // Falls back to song 0 when none is stored, the same default BuildCamera uses, so the bar and
    // the backdrop belong to the same song.
    world.App().barColor = ThemeBarColor(ThemeLookOf(world.Settings().GetInt("lastSelectedSong", 0)));
    // The UI first: taps on buttons are read before the carousel takes the drag.
    world.CreateObject("EventSystem")->AddComponent<engine::UiSystem>();
    // Created ahead of the carousel but filled after it, because the buttons need the scroller's
    // pointer for their handlers.
    SceneObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    BuildCamera(world);

    SceneObject* carousel = world.CreateObject("CharacterScroller");
    auto* scroller = carousel->AddComponent<CharacterScroller>();
    // Framed for this camera: the centred model fills a third of the width and its
    // neighbours peek in at the edges.
    scroller->spaceBetweenCharacters = 3.8f;
    scroller->originalScale = {2, 2, 2};
    scroller->movingAmount = 2;
    scroller->characterPosition = {0, 0, 0};
    // Turns a scroller method into a click handler. The scroller is held as a plain pointer, so a
    // handler may run only while the carousel object lives.
    auto press = [scroller](void (CharacterScroller::*op)()) { return [scroller, op] { (scroller->*op)(); }; };
    const Vec2 top{0.5f, 1}, bottom{0.5f, 0}, topLeft{0, 1}, topRight{1, 1}, bottomRight{1, 0};

    // The top bar under the banner: back, the title and the balance.
    const float barY = -(engine::kBannerHeightUnits + 110);
    // The bar is 220 tall and its centre lies 110 below the banner, so its top edge meets the
    // banner's lower edge.
    Box(world, "TopBar", canvas, top, {0, barY}, {1080, 220}, kBar, "Panel");
    engine::Button* back = Control(world, "BackBtn", canvas, topLeft, {120, barY}, {150, 150}, kButton,
                                   "ButtonRound", nullptr, press(&CharacterScroller::BackBtn));
    // The icon covers the middle of the button; without its own raycast target, taps there go to
    // the button beneath.
    Box(world, "Icon", &back->Object(), {0.5f, 0.5f}, {}, {90, 90}, Color::White(), "Back")->raycastTarget = false;
    Caption(world, "Title", canvas, top, {-40, barY}, {520, 120}, "Characters", 72);
    Box(world, "CoinIcon", canvas, topRight, {-230, barY}, {72, 72}, kAccent, "Coin");
    scroller->totalCoinsTxt = Caption(world, "TotalCoins", canvas, topRight, {-110, barY}, {150, 100}, "0", 64);

    // The price of a locked model, above the buy button.
    engine::Image* price = Box(world, "PricePanel", canvas, bottom, {0, 600}, {460, 130}, kBar, "Panel");
    // The panel's object is handed over rather than its image, so hiding it takes the lock, coin
    // and price along.
    scroller->characterPriceUI = &price->Object();
    Box(world, "Lock", &price->Object(), {0, 0.5f}, {70, 0}, {72, 72}, kMuted, "Lock");
    Box(world, "CoinIcon", &price->Object(), {0.5f, 0.5f}, {-60, 0}, {64, 64}, kAccent, "Coin");
    scroller->characterPriceTxt = Caption(world, "Price", &price->Object(), {0.5f, 0.5f}, {70, 0}, {200, 100}, "0", 64);

    // Select, buy, or the buy button greyed out while the balance falls short; one at a time.
    const Vec2 actionAt{0, 400}, actionSize{600, 180};
    // The three action buttons fill exactly the same place, and none is deactivated here;
    // switching between them is left to the holder of the pointers.
    scroller->selectButon = Control(world, "SelectBtn", canvas, bottom, actionAt, actionSize, kSelect, "ButtonWide",
                                    "Select", press(&CharacterScroller::SelectBtn));
    scroller->unlockButton = Control(world, "UnlockBtn", canvas, bottom, actionAt, actionSize, kAccent, "ButtonWide",
                                     "Unlock", press(&CharacterScroller::UnlockBtn));
    engine::Text* shortHint = Caption(world, "NotEnoughCoins", canvas, bottom, {0, 760}, {800, 90},
                                      "Not enough coins", 56);
    // Invisible at rest. The punch curve takes the alpha from 0 towards 1 and back, so the hint
    // shows briefly and vanishes without any further call.
    shortHint->color.a = 0;
    auto* hintFade = shortHint->Object().AddComponent<engine::Tween>();
    hintFade->property = engine::Tween::Property::Alpha;
    hintFade->curve = engine::Tween::Curve::Punch;
    hintFade->fromAlpha = 0;
    hintFade->toAlpha = 1;
    hintFade->duration = 1.6f;
    scroller->unlockShowButton = Control(world, "UnlockShowBtn", canvas, bottom, actionAt, actionSize, kMuted,
                                         "ButtonWide", "Unlock", [hintFade] {
                                             // With no sound manager the tap is silent, but the
                                             // hint still appears.
                                             if (auto* sound = MarquilGames::SoundManager::Instance) {
                                                 sound->PlaySound(sound->button, true, 1);
                                             }
                                             // Starts from the beginning even when an earlier
                                             // tap's 1.6 seconds are still running.
                                             hintFade->Restart();
                                         });

    engine::Button* play = Control(world, "PlayBtn", canvas, bottomRight, {-150, 170}, {200, 200}, kButton,
                                   "ButtonRound", nullptr, press(&CharacterScroller::PlayGame));
    Box(world, "Icon", &play->Object(), {0.5f, 0.5f}, {10, 0}, {110, 110}, Color::White(), "Play")->raycastTarget = false;
}

}  // namespace hop::content
