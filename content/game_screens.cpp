/*
 * Builds the whole interface of a run on one canvas and wires it to a UIManager. BuildRunScreens
 * first creates rects, texts and buttons as plain coloured shapes, stores pointers to the ones the
 * manager works with in its fields, and gives the buttons handlers that call back into it. A table
 * of paths then drives Dress, which finds the elements by name and adds sprites and icons, so
 * those paths must match the names used during building. The revive, game-over and reward panels
 * are hidden last, once the lookups by path are done.
 */
#include "content/game_screens.h"

#include <algorithm>
#include <functional>
#include <string>

#include "content/art/art_assets.h"
#include "content/canvas_building.h"
#include "engine/platform/house/house_ad_views.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "screens/score_readout.h"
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
using menu_palette::kAccent;
using menu_palette::kButton;
// Not the palette's values: kQuiet and kShade have alphas of 0.9 and 0.6 here, against 0.55 and
// 0.72 in menu_palette.
const Color kQuiet{1, 1, 1, 0.9f};
const Color kShade{0, 0, 0, 0.6f};
const Color kCard{0.16f, 0.12f, 0.32f, 0.96f};

// The top edge is the banner's; the top row of controls stands just below it.
constexpr float kTopRow = -(engine::kBannerHeightUnits + 85);
// Measured from centre to centre, so 120-unit buttons one step apart leave a gap of 20.
constexpr float kRowStep = 140;
// The upper limit for a button's caption; FitFontSize goes below it when the words are too wide.
constexpr int kCaptionSize = 56;

// Makes a coloured rect that takes taps, with a bold label if there are words. It sets no sprite,
// since Dress does that later through the button's path, and adds no click sound, so the sound has
// to be part of onClick.
engine::Button* Button(World& w, const char* name, SceneObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                       Color color, const char* caption, std::function<void()> onClick) {
    auto* rt = AddRect(w, name, parent, anchor, position, size);
    auto* image = rt->Object().AddComponent<engine::Image>();
    image->color = color;
    auto* button = rt->Object().AddComponent<engine::Button>();
    button->onClick.AddListener(std::move(onClick));
    if (caption && *caption) {
        // Leaves 20 units free on either side: a button 360 wide has 320 for its words.
        AddText(w, "Label", &rt->Object(), {0.5f, 0.5f}, {}, size, caption, FitFontSize(w, caption, size.x - 40, kCaptionSize),
                engine::FontStyle::Bold);
    }
    return button;
}

/// The look of one element of the screens: its sprite, and an icon laid over it.
struct Look {
    // Object names from the canvas down, joined by slashes.
    const char* path;
    const char* sprite;
    // Null for an element that gets only its background sprite.
    const char* icon = nullptr;
    Vec2 iconAnchor{0.5f, 0.5f};  ///< where the icon sits: centred, or beside a caption
    Vec2 iconAt{};
    float iconSize = 0;  ///< 0: most of the element's shorter side
};

// Gives one built element its sprite and, where asked, an icon child, then makes room for a
// caption beside a left-hand icon. A path that leads to no object, or to one without an Image, is
// logged and skipped, and the next entry still gets its turn.
void Dress(World& w, const Look& look) {
    SceneObject* o = w.FindPath(look.path);
    auto* image = o ? o->GetComponent<engine::Image>() : nullptr;
    if (!image) {
        w.Log().Write(content_log::kRunScreenNoImage,
                      std::string("Run screens: no image at ") + look.path + " to dress");
        return;
    }
    image->sprite = art::LoadUiSprite(w, look.sprite);
    if (!look.icon) return;
    // The elements given an icon are placed by a single anchor point, so sizeDelta is their full
    // size.
    const Vec2 size = o->GetComponent<engine::RectTransform>()->sizeDelta;
    // Without a size of its own the icon takes 62% of the shorter side: 74.4 on a 120 by 120
    // button, 93 on one of 150.
    const float side = look.iconSize > 0 ? look.iconSize : std::min(size.x, size.y) * 0.62f;
    AddRect(w, "Icon", o, look.iconAnchor, look.iconAt, {side, side})->Object().AddComponent<engine::Image>()->sprite =
        art::LoadUiSprite(w, look.icon);
    // An icon at the left edge pushes the caption into the room to its right.
    SceneObject* label = o->FindChild("Label");
    // Only an anchor at exactly x = 0 counts as beside the caption. Centred icons have 0.5 and
    // leave a label alone, and a button built with an empty caption has no Label to move.
    if (look.iconAnchor.x != 0 || !label) return;
    auto* box = label->GetComponent<engine::RectTransform>();
    auto* text = label->GetComponent<engine::Text>();
    // The free span, measured from the button's left edge, with 10 units after the icon and 30
    // before the right edge. For PlayBtn, 600 wide with a 110 icon at x = 100, it runs from 165 to
    // 570.
    const float left = look.iconAt.x + side * 0.5f + 10, right = size.x - 30;
    // The label is anchored at the button's centre, so the span's middle is turned into an offset
    // from there: for PlayBtn 367.5 - 300 = 67.5, with a width of 405.
    box->anchoredPosition = {(left + right) * 0.5f - size.x * 0.5f, 0};
    box->sizeDelta = {right - left, size.y};
    // The present size is the upper limit, so the caption can shrink to fit the narrower box but
    // never grows.
    text->fontSize = FitFontSize(w, text->text, right - left, text->fontSize, text->fontStyle);
}

}  // namespace

void BuildRunScreens(World& world) {
    world.CreateObject("EventSystem")->AddComponent<engine::UiSystem>();
    SceneObject* canvasObject = world.CreateObject("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    auto* ui = canvasObject->AddComponent<UIManager>();
    // Every button also clicks audibly.
    auto press = [ui](void (UIManager::*op)()) {
        // Both are captured by value: op is a parameter of the outer lambda and is gone by the
        // time a tap arrives, while ui is a plain pointer to a component on the same canvas as the
        // buttons.
        return [ui, op] {
            ui->PlayButtonSound();
            (ui->*op)();
        };
    };
    const Vec2 top{0.5f, 1}, bottom{0.5f, 0}, centre{0.5f, 0.5f}, topLeft{0, 1}, topRight{1, 1}, left{0, 0.5f};

    // The run display: the score big at the top, the best under it, the balance at the left.
    SceneObject* gameplay = AddPanel(world, "Gameplay", canvasObject, Color::Clear());
    // A clear panel carries no Image, so this object is only a parent through which the whole run
    // display can be shown or hidden at once.
    ui->gameplayUI = gameplay;
    ui->scoreTxt = AddText(world, "Score", gameplay, top, {0, -430}, {600, 190}, "0", 150, engine::FontStyle::Bold);
    // The Image must be added even though nothing is set on it yet, because Dress skips an element
    // that has none. The same goes for the coin icons.
    AddRect(world, "BestIcon", gameplay, top, {-75, -580}, {60, 60})->Object().AddComponent<engine::Image>();
    ui->bestScoreTxt = AddText(world, "BestScore", gameplay, top, {105, -580}, {280, 80}, "0", 56,
                               engine::FontStyle::Normal, engine::TextAlignment::MiddleLeft);
    // One row below the settings button, which stands at kTopRow in the same corner.
    auto* pill = AddRect(world, "CoinPill", gameplay, topLeft, {170, kTopRow - kRowStep}, {240, 96});
    pill->Object().AddComponent<engine::Image>()->color = kPanel;
    auto* coinIcon = AddRect(world, "CoinIcon", &pill->Object(), left, {50, 0}, {64, 64});
    coinIcon->Object().AddComponent<engine::Image>();
    ui->coinsTxt = AddText(world, "Coins", &pill->Object(), left, {155, 0}, {130, 80}, "0", 52, engine::FontStyle::Bold,
                           engine::TextAlignment::MiddleLeft);

    // The start control, low on the screen where the thumb is; drags elsewhere steer. Above
    // it the hint: the hand between two arrows, over "Drag to steer" on its pill.
    engine::Button* play = Button(world, "PlayBtn", canvasObject, bottom, {0, 230}, {600, 200}, kAccent, "Play",
                                  [ui] {
                                      // Starting takes two calls in this order, while press binds
                                      // a single method; this handler therefore stands on its own
                                      // and does not call PlayButtonSound itself.
                                      ui->PlayBtn();
                                      ui->Startgame();
                                  });
    ui->playBtn = &play->Object();
    // The hint's parts are separate children of the canvas rather than one group, so the manager
    // gets a pointer to each and has to show or hide them one by one.
    ui->hand = &AddRect(world, "Hand", canvasObject, centre, {0, -290}, {140, 160})->Object();
    ui->hand->AddComponent<engine::Image>()->color = kQuiet;
    ui->btn = &AddRect(world, "HintButton", canvasObject, centre, {0, -470}, {620, 110})->Object();
    ui->btn->AddComponent<engine::Image>()->color = kButton;
    ui->left = &AddRect(world, "HintLeft", canvasObject, centre, {-330, -290}, {90, 90})->Object();
    ui->left->AddComponent<engine::Image>()->color = kQuiet;
    ui->right = &AddRect(world, "HintRight", canvasObject, centre, {330, -290}, {90, 90})->Object();
    ui->right->AddComponent<engine::Image>()->color = kQuiet;
    ui->text = &AddText(world, "HintText", canvasObject, centre, {0, -470}, {620, 110}, "Drag to steer", 56)->Object();

    // The revive offer.
    SceneObject* revive = AddPanel(world, "Revive", canvasObject, Color::Clear());
    // The clear panel brought no Image, so the backing is added here. At an alpha of 0.82 it
    // leaves the run faintly visible behind the offer.
    revive->AddComponent<engine::Image>()->color = kPanel;
    ui->reviveUI = revive;
    AddText(world, "Title", revive, centre, {0, 420}, {900, 140}, "Continue?", 110, engine::FontStyle::Bold);
    Button(world, "WatchVideoBtn", revive, centre, {0, 80}, {640, 180}, kAccent, "Watch video",
           press(&UIManager::ShowRewarrded));
    Button(world, "NoThanksBtn", revive, centre, {0, -180}, {520, 140}, kButton, "No thanks",
           press(&UIManager::MyGameOverNoThanks));
    Button(world, "SkipBtn", revive, centre, {0, -380}, {360, 110}, {1, 1, 1, 0.25f}, "Skip",
           press(&UIManager::SkipReviveBtn));

    // The game-over screen: the death's picture with the run's figures beside it, and the
    // ways on below.
    SceneObject* over = AddPanel(world, "GameOver", canvasObject, Color::Clear());
    over->AddComponent<engine::Image>()->color = kPanel;
    ui->gameOverUI = over;
    AddText(world, "Title", over, top, {0, -375}, {900, 130}, "Game Over", 100, engine::FontStyle::Bold);
    auto* shot = AddRect(world, "Screenshot", over, top, {-250, -830}, {405, 720});
    // A RawImage shows a texture instead of a sprite, so this element has no row in the table of
    // looks and gets its picture through shareImage.
    ui->shareImage = shot->Object().AddComponent<engine::RawImage>();
    // One of the run's figures: a small label at y and the value 100 below it. SCORE stands at
    // -560 with its number at -660, BEST at -800 with its number at -900. The label's object takes
    // the value's name with "Label" added, as in FinalScoreLabel.
    struct Figure {
        const char* label;
        const char* name;
        ScoreReadout::Figure figure;
        float y;
        int size;
    };
    for (const Figure& f : {Figure{"SCORE", "FinalScore", ScoreReadout::Figure::Score, -560, 110},
                            Figure{"BEST", "FinalBest", ScoreReadout::Figure::BestScore, -800, 80}}) {
        AddText(world, std::string(f.name) + "Label", over, top, {165, f.y}, {380, 60}, f.label, 44)->color = kQuiet;
        engine::Text* value = AddText(world, f.name, over, top, {165, f.y - 100}, {380, 140}, "0", f.size,
                                      engine::FontStyle::Bold);
        // The UIManager gets no pointer to these two values; the readout on the same object knows
        // which figure it shows and which text to write to.
        auto* readout = value->Object().AddComponent<ScoreReadout>();
        readout->figure = f.figure;
        readout->text = value;
    }
    engine::Button* restart = Button(world, "RestartBtn", over, bottom, {0, 420}, {520, 170}, kAccent, "Replay", [ui] {
        // RestartBtn takes an argument and press binds only methods without one, so the sound is
        // played by hand here.
        ui->PlayButtonSound();
        ui->RestartBtn(0.5f);
    });
    ui->restartBtn = &restart->Object();
    // The empty caption means no label; the round buttons show only the icon that Dress lays on
    // them.
    Button(world, "HomeBtn", over, bottom, {-360, 420}, {150, 150}, kButton, "", press(&UIManager::Home));
    Button(world, "CharacterBtn", over, bottom, {360, 420}, {150, 150}, kButton, "", press(&UIManager::CharacterBtn));
    engine::Button* share = Button(world, "ShareBtn", over, bottom, {-220, 220}, {150, 150}, kButton, "",
                                   press(&UIManager::NativeShareBtn));
    ui->shareBtn = &share->Object();
    ui->dailyRewardBtn = Button(world, "DailyRewardBtn", over, bottom, {140, 220}, {380, 150}, kAccent, "",
                                press(&UIManager::DailyRewardBtn));
    // Not named Label, so Dress leaves it where it is and the room for the gift icon is laid out
    // by hand. The icon, 90 wide at x = 65, ends at 110; this text runs from 120 to 370 on a
    // button 380 wide.
    ui->rewardText = AddText(world, "RewardText", &ui->dailyRewardBtn->Object(), left, {245, 0}, {250, 150}, "Grap", 52,
                             engine::FontStyle::Bold);
    // The caption is plain text and the handler passes no amount, so a change of the reward needs
    // this wording changed too.
    engine::Button* coinsAd = Button(world, "WatchAdForCoinsBtn", over, bottom, {0, 60}, {520, 120}, kButton,
                                     "+50 coins", press(&UIManager::WatchAdForCoinsBtn));
    ui->watchAdForCoinsBtn = &coinsAd->Object();

    // The coin reward counter, over everything: what it is for, and the coins counting up.
    SceneObject* counter = AddPanel(world, "RewardedCoins", canvasObject, kShade);
    auto* card = AddRect(world, "Card", counter, centre, {0, 100}, {760, 640});
    card->Object().AddComponent<engine::Image>()->color = kCard;
    AddText(world, "Title", &card->Object(), top, {0, -90}, {700, 110}, "Daily reward", 80, engine::FontStyle::Bold);
    // Created before the coin and the count, which share its middle, so that they lie over the
    // rays.
    auto* sun = AddRect(world, "Sunburst", &card->Object(), centre, {0, -50}, {460, 460});
    sun->Object().AddComponent<engine::Image>()->color = {1, 0.9f, 0.4f, 0.6f};
    auto* coins = counter->AddComponent<MarquilGames::RewardedCoinsController>();
    coins->sunbrust = &sun->Object();
    AddRect(world, "CoinIcon", &card->Object(), centre, {-150, -50}, {110, 110})->Object().AddComponent<engine::Image>();
    coins->coinTxt = AddText(world, "CoinCount", &card->Object(), centre, {70, -50}, {300, 160}, "0", 130,
                             engine::FontStyle::Bold, engine::TextAlignment::MiddleLeft);
    ui->rewardedCoinsControl = coins;

    // The settings button, and the fold-out beside it with the sound switch and the way
    // back; the services down the right side make way for it.
    Button(world, "SettingBtn", canvasObject, topLeft, {110, kTopRow}, {120, 120}, kButton, "",
           press(&UIManager::SettingBtn));
    // Offsets of the group's centre from the left edge. At -200 the 280-wide group spans -340 to
    // -60, wholly off the screen; at 330 it spans 190 to 470, which leaves 20 units to the
    // settings button ending at 170.
    const Vec2 foldedAway{-200, kTopRow}, foldedOut{330, kTopRow};
    auto* settings = AddRect(world, "SettingsGroup", canvasObject, topLeft, foldedAway, {280, 120});
    SceneObject* group = &settings->Object();
    // The two sound buttons share one spot and one handler; they differ only in colour and icon,
    // and the manager holds both so that it can show the one that fits the current state.
    engine::Button* soundOn = Button(world, "SoundOnBtn", group, left, {60, 0}, {120, 120}, kButton, "",
                                     press(&UIManager::ToggleSound));
    ui->soundOnBtn = &soundOn->Object();
    engine::Button* soundOff = Button(world, "SoundOffBtn", group, left, {60, 0}, {120, 120}, {0.5f, 0.5f, 0.55f, 1},
                                      "", press(&UIManager::ToggleSound));
    ui->soundOffBtn = &soundOff->Object();
    Button(world, "BackBtn", group, left, {220, 0}, {120, 120}, kButton, "", press(&UIManager::BackBtn));
    auto* settingAnim = group->AddComponent<engine::Animator>();
    // The state names are read from the UIManager's own fields, so the names it plays and the
    // names defined here stay the same. The two tracks are each other's reverse, so hiding ends
    // exactly where showing begins.
    settingAnim->states = {
        {ui->settingBtns_Show, 0.3f, engine::AnimationState::Ease::EaseInOut,
         {engine::AnimationTrack::Move("", foldedAway, foldedOut)}},
        {ui->settingBtns_Hide, 0.3f, engine::AnimationState::Ease::EaseInOut,
         {engine::AnimationTrack::Move("", foldedOut, foldedAway)}},
    };
    ui->settingAnim = settingAnim;

    const float servicesHeight = 3 * kRowStep;
    // The group is 420 tall and its top edge lies 60 above kTopRow, so its first button's centre
    // falls on kTopRow, level with the settings button. Moved to x = 200 from the right edge, the
    // 120-wide group starts 140 beyond the screen.
    const Vec2 servicesIn{-110, kTopRow + 60 - servicesHeight / 2}, servicesOut{200, servicesIn.y};
    auto* services = AddRect(world, "ServicesGroup", canvasObject, topRight, servicesIn, {120, servicesHeight});
    const char* serviceNames[] = {"RateBtn", "TwitterBtn", "FacebookBtn"};
    // Matched with serviceNames by index, so both arrays must keep the same order. Their length
    // also appears in the loop's limit and in servicesHeight.
    void (UIManager::*serviceOps[])() = {&UIManager::RateAppBtn, &UIManager::TwitterShareBtn,
                                         &UIManager::FacebookShareBtn};
    for (int i = 0; i < 3; ++i) {
        Button(world, serviceNames[i], &services->Object(), top, {0, -60 - kRowStep * static_cast<float>(i)}, {120, 120},
               kButton, "", press(serviceOps[i]));
    }
    auto* servicesAnim = services->Object().AddComponent<engine::Animator>();
    // The group is built at servicesIn and so starts in view, the opposite of the settings, which
    // start folded away.
    servicesAnim->states = {
        {ui->servicesBtns_Hide, 0.3f, engine::AnimationState::Ease::EaseInOut,
         {engine::AnimationTrack::Move("", servicesIn, servicesOut)}},
        {ui->servicesBtns_Show, 0.3f, engine::AnimationState::Ease::EaseInOut,
         {engine::AnimationTrack::Move("", servicesOut, servicesIn)}},
    };
    ui->servicesAnim = servicesAnim;

    // Sprites on every button and picture: white ones tinted by the colours above.
    const Vec2 beside{0, 0.5f};
    // Each path repeats the names given to the builders above, so renaming or moving an element
    // there means changing its row here. Rows with an icon but no anchor centre it; those marked
    // beside give its offset from the left edge and its size.
    const Look looks[] = {
        {"Canvas/PlayBtn", "ButtonWide", "Play", beside, {100, 0}, 110},
        {"Canvas/HintButton", "ButtonWide"},
        {"Canvas/Hand", "Hand"},
        {"Canvas/HintLeft", "ArrowLeft"},
        {"Canvas/HintRight", "ArrowRight"},
        {"Canvas/Gameplay/BestIcon", "Crown"},
        {"Canvas/Gameplay/CoinPill", "Panel"},
        {"Canvas/Gameplay/CoinPill/CoinIcon", "Coin"},
        {"Canvas/Revive/WatchVideoBtn", "ButtonPill", "Video", beside, {95, 0}, 110},
        {"Canvas/Revive/NoThanksBtn", "ButtonPill"},
        {"Canvas/Revive/SkipBtn", "ButtonWide"},
        {"Canvas/GameOver/RestartBtn", "ButtonWide", "Replay", beside, {90, 0}, 105},
        {"Canvas/GameOver/HomeBtn", "ButtonRound", "Home"},
        {"Canvas/GameOver/CharacterBtn", "ButtonRound", "Character"},
        {"Canvas/GameOver/ShareBtn", "ButtonRound", "Share"},
        {"Canvas/GameOver/DailyRewardBtn", "ButtonHalf", "Gift", beside, {65, 0}, 90},
        {"Canvas/GameOver/WatchAdForCoinsBtn", "ButtonPill", "Video", beside, {75, 0}, 90},
        {"Canvas/RewardedCoins/Card", "Panel"},
        {"Canvas/RewardedCoins/Card/Sunburst", "Sunburst"},
        {"Canvas/RewardedCoins/Card/CoinIcon", "Coin"},
        {"Canvas/SettingBtn", "ButtonRound", "Settings"},
        {"Canvas/SettingsGroup/SoundOnBtn", "ButtonRound", "SoundOn"},
        {"Canvas/SettingsGroup/SoundOffBtn", "ButtonRound", "SoundOff"},
        {"Canvas/SettingsGroup/BackBtn", "ButtonRound", "Back"},
        {"Canvas/ServicesGroup/RateBtn", "ButtonRound", "Rate"},
        {"Canvas/ServicesGroup/TwitterBtn", "ButtonRound", "Tweet"},
        {"Canvas/ServicesGroup/FacebookBtn", "ButtonRound", "Feed"},
    };
    // Runs after everything is built, since a path can only be found once its object exists, and a
    // caption can only be moved once its label does.
    for (const Look& look : looks) Dress(world, look);
    // The coins and the crown show their own gold.
    for (const char* painted : {"Canvas/Gameplay/CoinPill/CoinIcon", "Canvas/RewardedCoins/Card/CoinIcon"}) {
        // White as a tint leaves the sprite's painted colours unchanged.
        world.FindPath(painted)->GetComponent<engine::Image>()->color = Color::White();
    }

    // As the editor leaves them: the run display, the offers and the counter start hidden
    // until the run screens show them.
    revive->SetActive(false);
    over->SetActive(false);
    // The reward controller sits on this same object, so it is inactive together with the card
    // until the counter is shown.
    counter->SetActive(false);
}

}  // namespace hop::content
