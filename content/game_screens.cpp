#include "content/game_screens.h"

#include <algorithm>
#include <functional>
#include <string>

#include "content/art/art_assets.h"
#include "content/canvas_building.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "screens/ui_manager.h"
#include "services/rewarded_coins_controller.h"

namespace hop::content {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::World;

namespace {

// Layout units of the 1080x1920 reference canvas; y grows upwards from the bottom edge.
const Color kPanel{0.08f, 0.06f, 0.16f, 0.82f};
const Color kAccent{1.0f, 0.78f, 0.22f, 1};
const Color kButton{0.27f, 0.62f, 1.0f, 1};
const Color kQuiet{1, 1, 1, 0.9f};

engine::Button* Button(World& w, const char* name, SceneObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                       Color color, const char* caption, std::function<void()> onClick) {
    auto* rt = AddRect(w, name, parent, anchor, position, size);
    auto* image = rt->Object().AddComponent<engine::Image>();
    image->color = color;
    auto* button = rt->Object().AddComponent<engine::Button>();
    button->onClick.AddListener(std::move(onClick));
    if (caption && *caption) AddText(w, "Label", &rt->Object(), {0.5f, 0.5f}, {}, size, caption, 56, engine::FontStyle::Bold);
    return button;
}

/// The look of one element of the screens: its sprite, and an icon laid over it.
struct Look {
    const char* path;
    const char* sprite;
    const char* icon = nullptr;
    Vec2 iconAnchor{0.5f, 0.5f};  ///< where the icon sits: centred, or beside a caption
    Vec2 iconAt{};
    float iconSize = 0;  ///< 0: most of the element's shorter side
};

void Dress(World& w, const Look& look) {
    SceneObject* o = w.FindPath(look.path);
    auto* image = o ? o->GetComponent<engine::Image>() : nullptr;
    if (!image) {
        w.Log().Write(std::string("Run screens: no image at ") + look.path + " to dress");
        return;
    }
    image->sprite = art::LoadUiSprite(w, look.sprite);
    if (!look.icon) return;
    const Vec2 size = o->GetComponent<engine::RectTransform>()->sizeDelta;
    const float side = look.iconSize > 0 ? look.iconSize : std::min(size.x, size.y) * 0.62f;
    AddRect(w, "Icon", o, look.iconAnchor, look.iconAt, {side, side})->Object().AddComponent<engine::Image>()->sprite =
        art::LoadUiSprite(w, look.icon);
}

}  // namespace

void BuildRunScreens(World& world) {
    world.CreateObject("EventSystem")->AddComponent<engine::UiSystem>();
    SceneObject* canvasObject = world.CreateObject("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    auto* ui = canvasObject->AddComponent<UIManager>();
    // Every button also clicks audibly.
    auto press = [ui](void (UIManager::*op)()) {
        return [ui, op] {
            ui->PlayButtonSound();
            (ui->*op)();
        };
    };
    const Vec2 top{0.5f, 1}, bottom{0.5f, 0}, centre{0.5f, 0.5f};

    // The run display.
    SceneObject* gameplay = AddPanel(world, "Gameplay", canvasObject, Color::Clear());
    ui->gameplayUI = gameplay;
    ui->scoreTxt = AddText(world, "Score", gameplay, top, {0, -260}, {600, 200}, "0", 160, engine::FontStyle::Bold);
    ui->bestScoreTxt = AddText(world, "BestScore", gameplay, top, {0, -400}, {600, 80}, "0", 56);
    auto* coinIcon = AddRect(world, "CoinIcon", gameplay, {1, 1}, {-260, -120}, {64, 64});
    coinIcon->Object().AddComponent<engine::Image>()->color = kAccent;
    ui->coinsTxt = AddText(world, "Coins", gameplay, {1, 1}, {-130, -120}, {180, 80}, "0", 56);

    // The start control, low on the screen where the thumb is; drags elsewhere steer. Above
    // it the hint: the hand between two arrows, over "Drag to steer" on its pill.
    engine::Button* play = Button(world, "PlayBtn", canvasObject, bottom, {0, 230}, {600, 200}, kAccent, "Play",
                                  [ui] {
                                      ui->PlayBtn();
                                      ui->Startgame();
                                  });
    ui->playBtn = &play->Object();
    ui->hand = &AddRect(world, "Hand", canvasObject, centre, {0, -290}, {140, 160})->Object();
    ui->hand->AddComponent<engine::Image>()->color = kQuiet;
    ui->btn = &AddRect(world, "HintButton", canvasObject, centre, {0, -470}, {620, 110})->Object();
    ui->btn->AddComponent<engine::Image>()->color = kButton;
    ui->left = &AddRect(world, "HintLeft", canvasObject, centre, {-260, -290}, {90, 90})->Object();
    ui->left->AddComponent<engine::Image>()->color = kQuiet;
    ui->right = &AddRect(world, "HintRight", canvasObject, centre, {260, -290}, {90, 90})->Object();
    ui->right->AddComponent<engine::Image>()->color = kQuiet;
    ui->text = &AddText(world, "HintText", canvasObject, centre, {0, -470}, {620, 110}, "Drag to steer", 56)->Object();

    // The revive offer.
    SceneObject* revive = AddPanel(world, "Revive", canvasObject, Color::Clear());
    revive->AddComponent<engine::Image>()->color = kPanel;
    ui->reviveUI = revive;
    AddText(world, "Title", revive, centre, {0, 420}, {900, 140}, "Continue?", 110, engine::FontStyle::Bold);
    Button(world, "WatchVideoBtn", revive, centre, {0, 80}, {640, 180}, kAccent, "Watch video",
           press(&UIManager::ShowRewarrded));
    Button(world, "NoThanksBtn", revive, centre, {0, -180}, {520, 140}, kButton, "No thanks",
           press(&UIManager::MyGameOverNoThanks));
    Button(world, "SkipBtn", revive, centre, {0, -380}, {360, 110}, {1, 1, 1, 0.25f}, "Skip",
           press(&UIManager::SkipReviveBtn));

    // The game-over screen.
    SceneObject* over = AddPanel(world, "GameOver", canvasObject, Color::Clear());
    over->AddComponent<engine::Image>()->color = kPanel;
    ui->gameOverUI = over;
    AddText(world, "Title", over, top, {0, -200}, {900, 140}, "Game Over", 110, engine::FontStyle::Bold);
    auto* shot = AddRect(world, "Screenshot", over, centre, {0, 180}, {540, 960});
    ui->shareImage = shot->Object().AddComponent<engine::RawImage>();
    engine::Button* restart = Button(world, "RestartBtn", over, bottom, {0, 420}, {520, 170}, kAccent, "Replay", [ui] {
        ui->PlayButtonSound();
        ui->RestartBtn(0.5f);
    });
    ui->restartBtn = &restart->Object();
    Button(world, "HomeBtn", over, bottom, {-360, 420}, {150, 150}, kButton, "", press(&UIManager::Home));
    Button(world, "CharacterBtn", over, bottom, {360, 420}, {150, 150}, kButton, "", press(&UIManager::CharacterBtn));
    engine::Button* share = Button(world, "ShareBtn", over, bottom, {-200, 220}, {150, 150}, kButton, "",
                                   press(&UIManager::NativeShareBtn));
    ui->shareBtn = &share->Object();
    ui->dailyRewardBtn = Button(world, "DailyRewardBtn", over, bottom, {160, 220}, {320, 150}, kAccent, "",
                                press(&UIManager::DailyRewardBtn));
    ui->rewardText = AddText(world, "RewardText", &ui->dailyRewardBtn->Object(), centre, {}, {320, 150}, "Grap", 52,
                           engine::FontStyle::Bold);
    engine::Button* coinsAd = Button(world, "WatchAdForCoinsBtn", over, bottom, {0, 60}, {520, 120}, kButton,
                                     "+50 coins", press(&UIManager::WatchAdForCoinsBtn));
    ui->watchAdForCoinsBtn = &coinsAd->Object();

    // The coin reward counter, over everything.
    SceneObject* counter = AddPanel(world, "RewardedCoins", canvasObject, Color::Clear());
    auto* sun = AddRect(world, "Sunburst", counter, centre, {0, 200}, {700, 700});
    sun->Object().AddComponent<engine::Image>()->color = {1, 0.9f, 0.4f, 0.6f};
    auto* coins = counter->AddComponent<MarquilGames::RewardedCoinsController>();
    coins->sunbrust = &sun->Object();
    coins->coinTxt = AddText(world, "CoinCount", counter, centre, {0, 200}, {600, 200}, "0", 140, engine::FontStyle::Bold);
    ui->rewardedCoinsControl = coins;

    // Sound switch and the two fold-out button groups.
    engine::Button* soundOn = Button(world, "SoundOnBtn", canvasObject, {0, 1}, {110, -120}, {120, 120}, kButton, "",
                                     press(&UIManager::ToggleSound));
    ui->soundOnBtn = &soundOn->Object();
    engine::Button* soundOff = Button(world, "SoundOffBtn", canvasObject, {0, 1}, {110, -120}, {120, 120},
                                      {0.5f, 0.5f, 0.55f, 1}, "", press(&UIManager::ToggleSound));
    ui->soundOffBtn = &soundOff->Object();

    auto* settings = AddRect(world, "SettingsGroup", canvasObject, {0, 1}, {110, -260}, {120, 360});
    Button(world, "SettingBtn", &settings->Object(), {0.5f, 1}, {0, -60}, {120, 120}, kButton, "",
           press(&UIManager::SettingBtn));
    Button(world, "BackBtn", &settings->Object(), {0.5f, 1}, {0, -200}, {120, 120}, kButton, "",
           press(&UIManager::BackBtn));
    auto* settingAnim = settings->Object().AddComponent<engine::Animator>();
    settingAnim->states = {
        {ui->settingBtns_Show, 0.3f, engine::AnimationState::Ease::EaseInOut,
         {engine::AnimationTrack::Move("", {110, -260}, {110, -460})}},
        {ui->settingBtns_Hide, 0.3f, engine::AnimationState::Ease::EaseInOut,
         {engine::AnimationTrack::Move("", {110, -460}, {110, -260})}},
    };
    ui->settingAnim = settingAnim;

    auto* services = AddRect(world, "ServicesGroup", canvasObject, {1, 1}, {-110, -260}, {120, 520});
    Button(world, "RateBtn", &services->Object(), {0.5f, 1}, {0, -60}, {120, 120}, kButton, "",
           press(&UIManager::RateAppBtn));
    Button(world, "TwitterBtn", &services->Object(), {0.5f, 1}, {0, -200}, {120, 120}, kButton, "",
           press(&UIManager::TwitterShareBtn));
    Button(world, "FacebookBtn", &services->Object(), {0.5f, 1}, {0, -340}, {120, 120}, kButton, "",
           press(&UIManager::FacebookShareBtn));
    auto* servicesAnim = services->Object().AddComponent<engine::Animator>();
    servicesAnim->states = {
        {ui->servicesBtns_Hide, 0.3f, engine::AnimationState::Ease::EaseInOut,
         {engine::AnimationTrack::Move("", {-110, -260}, {200, -260})}},
        {ui->servicesBtns_Show, 0.3f, engine::AnimationState::Ease::EaseInOut,
         {engine::AnimationTrack::Move("", {200, -260}, {-110, -260})}},
    };
    ui->servicesAnim = servicesAnim;

    // Sprites on every button and picture: white ones tinted by the colours above.
    const Vec2 beside{0, 0.5f};
    const Look looks[] = {
        {"Canvas/PlayBtn", "ButtonWide", "Play", beside, {100, 0}, 110},
        {"Canvas/HintButton", "ButtonWide"},
        {"Canvas/Hand", "Hand"},
        {"Canvas/HintLeft", "ArrowLeft"},
        {"Canvas/HintRight", "ArrowRight"},
        {"Canvas/Gameplay/CoinIcon", "Coin"},
        {"Canvas/Revive/WatchVideoBtn", "ButtonPill", "Video", beside, {95, 0}, 110},
        {"Canvas/Revive/NoThanksBtn", "ButtonPill"},
        {"Canvas/Revive/SkipBtn", "ButtonWide"},
        {"Canvas/GameOver/RestartBtn", "ButtonWide", "Replay", beside, {90, 0}, 105},
        {"Canvas/GameOver/HomeBtn", "ButtonRound", "Home"},
        {"Canvas/GameOver/CharacterBtn", "ButtonRound", "Character"},
        {"Canvas/GameOver/ShareBtn", "ButtonRound", "Share"},
        {"Canvas/GameOver/DailyRewardBtn", "ButtonHalf", "Gift", {0, 1}, {10, -5}, 96},
        {"Canvas/GameOver/WatchAdForCoinsBtn", "ButtonPill", "Video", beside, {75, 0}, 90},
        {"Canvas/RewardedCoins/Sunburst", "Sunburst"},
        {"Canvas/SoundOnBtn", "ButtonRound", "SoundOn"},
        {"Canvas/SoundOffBtn", "ButtonRound", "SoundOff"},
        {"Canvas/SettingsGroup/SettingBtn", "ButtonRound", "Settings"},
        {"Canvas/SettingsGroup/BackBtn", "ButtonRound", "Back"},
        {"Canvas/ServicesGroup/RateBtn", "ButtonRound", "Rate"},
        {"Canvas/ServicesGroup/TwitterBtn", "ButtonRound", "Tweet"},
        {"Canvas/ServicesGroup/FacebookBtn", "ButtonRound", "Feed"},
    };
    for (const Look& look : looks) Dress(world, look);
    coinIcon->Object().GetComponent<engine::Image>()->color = Color::White();  // the coin shows its own gold

    // As the editor leaves them: the run display, the offers and the counter start hidden
    // until the run screens show them.
    revive->SetActive(false);
    over->SetActive(false);
    counter->SetActive(false);
}

}  // namespace hop::content
