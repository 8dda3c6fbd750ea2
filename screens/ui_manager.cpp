/*
 * Switches the game's screens on and off and passes button presses to the managers that do the
 * work. Run state arrives through GameStateChanged, subscribed only while the component is
 * enabled; the revive and game-over screens follow it after a delay. Update polls score, coins,
 * mute state and reward countdown, and rewrites a number only when it changed. Button handlers
 * look up their manager at the moment of the press and skip the call when there is none. Call
 * reaches the same handlers by name.
 */
#include "screens/ui_manager.h"

#include "ads/ads_manager.h"
#include "engine/core/number_text.h"
#include "engine/core/persistent_instance.h"
#include "engine/core/world.h"
#include "engine/platform/services.h"
#include "engine/storage/stored_settings.h"
#include "run/game_manager.h"
#include "run/score_manager.h"
#include "services/coin_manager.h"
#include "services/daily_reward_manager.h"
#include "services/rewarded_coins_controller.h"
#include "services/share_manager.h"
#include "services/sound_manager.h"

namespace hop {

using MarquilGames::AdsManager;
using MarquilGames::DailyRewardManager;
using MarquilGames::ScoreManager;
using MarquilGames::ShareManager;
using MarquilGames::SoundManager;

namespace {
// Ignores a null object, so a scene may leave these fields unwired.
void Show(engine::SceneObject* o, bool visible) {
    if (o) o->SetActive(visible);
}
// Passes null through, which Show then ignores; component fields such as shareImage thus get the
// same null handling as plain objects.
engine::SceneObject* ObjectOf(engine::Component* c) { return c ? &c->Object() : nullptr; }

/// Writes a number into a text without allocating once the text has its storage, and only
/// when it is another number than the one last written there.
void SetNumber(engine::Text* text, int value, UIManager::ShownNumber& shown) {
    // The text pointer is part of the remembered state: shown starts as {nullptr, 0}, so a first
    // value of 0 is still written, and rewiring the field to another text forces a write. The
    // label itself is not read back, so a change made to it elsewhere stays until the number
    // changes.
    if (!text || (shown.text == text && shown.value == value)) return;
    text->text.clear();
    engine::AppendInt(text->text, value);
    shown = {text, value};
}
}  // namespace

// --- life cycle ----------------------------------------------------------------------------

void UIManager::Awake() { engine::TakeOverInstance(Instance, *this); }

void UIManager::OnDestroy() { engine::ReleaseInstance(Instance, *this); }

// Add and Remove must name the same method and object. The event belongs to the GameManager class
// and can outlive this component, so a subscription left behind would call into a dead object.
void UIManager::OnEnable() { GameManager::GameStateChanged.Add<&UIManager::GameManager_GameStateChanged>(this); }
void UIManager::OnDisable() { GameManager::GameStateChanged.Remove<&UIManager::GameManager_GameStateChanged>(this); }

void UIManager::Start() {
    if (!GameManager::isRestart) {
        // The first entry into the game scene; a replay keeps the screens as they were left.
        Show(gameplayUI, false);
        Show(reviveUI, false);
        Show(ObjectOf(rewardedCoinsControl), false);
        Show(restartBtn, false);
        Show(ObjectOf(shareImage), false);
        Show(ObjectOf(dailyRewardBtn), false);
        Show(watchAdForCoinsBtn, false);
        Show(shareBtn, false);
    }
    // Outside the restart test, so the banner is asked for on a replay as well.
    if (AdsManager* ads = AdsManager::Instance(GetWorld())) ads->showBanner();
}

void UIManager::Update() {
    UpdateMuteButtons();
    if (ScoreManager* scores = ScoreManager::Instance) {
        SetNumber(scoreTxt, scores->Score(), scoreShown_);
        SetNumber(bestScoreTxt, scores->BestScore(), bestScoreShown_);
    }
    // Read from the stored setting and not from CoinManager's copy, so coins written to the store
    // by other code show up on the next frame.
    SetNumber(coinsTxt, Settings().GetInt(MarquilGames::CoinManager::PPK_COINS, 0), coinsShown_);
    // Only while it is on screen: each reading parses the stored moment and asks the zone
    // twice. ShowGameOverUI brings it up to date as it appears.
    const auto shown = [](const engine::Component* c) { return c && c->Object().ActiveInHierarchy(); };
    if (shown(dailyRewardBtn) || shown(rewardText)) ShowDailyReward();
}

void UIManager::ShowDailyReward() {
    if (DailyRewardManager* daily = DailyRewardManager::Instance) {
        const DailyRewardManager::TimeSpan untilReward = daily->TimeUntilNextReward();
        // A moment that has passed gives a zero or negative span, and both count as ready.
        const bool ready = untilReward <= DailyRewardManager::TimeSpan::zero();
        if (rewardText) {
            if (ready) {
                rewardText->text.assign("Grap");
                // Forgets the last second shown, so the next countdown is written whatever second
                // it starts at.
                countdownShown_ = -1;
            } else {
                // Hours past whole days, minutes, seconds, without leading zeros: 5:7:3.
                // Written in place when its second changes.
                constexpr std::int64_t kTicksPerSecond = 10'000'000;
                // Not negative here because the span is positive, so s cannot equal the -1 marker.
                // 18423 s gives 18423 / 3600 = 5, 307 % 60 = 7 and 18423 % 60 = 3; 90000 s, which
                // is 25 hours, shows as 1:0:0.
                const std::int64_t s = untilReward.count() / kTicksPerSecond;
                if (s != countdownShown_) {
                    std::string& label = rewardText->text;
                    label.clear();
                    engine::AppendInt(label, s / 3600 % 24);
                    label += ':';
                    engine::AppendInt(label, s / 60 % 60);
                    label += ':';
                    engine::AppendInt(label, s % 60);
                    countdownShown_ = s;
                }
            }
        }
        // Set even when there is no rewardText, since this flag is what opens and closes the
        // button.
        if (dailyRewardBtn) dailyRewardBtn->interactable = ready;
    }
}

void UIManager::UpdateMuteButtons() {
    // Without a sound manager the sound counts as on.
    const bool muted = SoundManager::Instance && SoundManager::Instance->IsMuted();
    Show(soundOnBtn, !muted);
    Show(soundOffBtn, muted);
}

void UIManager::GameManager_GameStateChanged(GameState state) {
    switch (state) {
        case GameState::Playing:
            Show(gameplayUI, true);
            Show(reviveUI, false);
            Show(gameOverUI, false);
            Show(ObjectOf(rewardedCoinsControl), false);
            break;
        case GameState::Revive:
            // Nothing on screen changes at the moment of the state change itself; the offer
            // follows after the delay.
            Invoke(&UIManager::ShowReviveUI, 0.5f);
            break;
        case GameState::GameOver:
            // The game-over screen waits for the delay, while the start hint goes at once.
            Invoke(&UIManager::ShowGameOverUI, 0.5f);
            HideStartHint();
            break;
        case GameState::Prepare:
            break;
    }
}

void UIManager::ShowGameOverUI() {
    // Sets fixed visibilities instead of toggling, so the result does not depend on which screens
    // were up before, and running it twice ends the same way.
    Show(gameplayUI, false);
    Show(reviveUI, false);
    Show(ObjectOf(rewardedCoinsControl), false);
    Show(gameOverUI, true);
    Show(ObjectOf(shareImage), true);
    // Without a GameManager the image is shown with the texture it already has.
    if (shareImage && GameManager::Instance) shareImage->SetTexture(GameManager::Instance->LoadedScrenshot());
    Show(playBtn, false);
    Show(restartBtn, true);
    Show(ObjectOf(dailyRewardBtn), true);
    ShowDailyReward();
    Show(shareBtn, true);
}

void UIManager::HideStartHint() {
    // Called when a run starts, on a restart and on game over, so the hint goes with whichever
    // comes first; hiding it again changes nothing.
    for (engine::SceneObject* o : {hand, btn, left, right, text}) Show(o, false);
}

// --- buttons -------------------------------------------------------------------------------

void UIManager::Startgame() {
    HideStartHint();
    Show(gameOverUI, false);
    Show(gameplayUI, true);
    // The screens are switched first, so PlayGame and whatever it triggers find the gameplay
    // screen already up.
    if (GameManager::Instance) GameManager::Instance->PlayGame();
}

void UIManager::PlayBtn() {
    // Only clears the screens; the run itself is started by Startgame.
    Show(playBtn, false);
    Show(gameOverUI, false);
    Show(ObjectOf(shareImage), false);
}

void UIManager::RestartBtn(float delay) {
    HideStartHint();
    // Restarting means loading the active scene again by its name, so one handler serves whichever
    // scene is running. With no active scene nothing is loaded.
    const engine::SceneEntry* scene = GetWorld().ActiveScene();
    if (GameManager::Instance && scene) GameManager::Instance->LoadScene(scene->name, delay);
}

// Goes straight to the world by scene index, without the GameManager and the delay that
// CharacterBtn uses.
void UIManager::Home() { GetWorld().LoadScene(1); }

void UIManager::CharacterBtn() {
    if (GameManager::Instance) GameManager::Instance->LoadScene("Character", 0.5f);
}

void UIManager::SettingBtn() {
    // The two animators are played in opposite senses, and BackBtn plays the reverse pair; each is
    // optional on its own.
    if (settingAnim) settingAnim->Play(settingBtns_Show);
    if (servicesAnim) servicesAnim->Play(servicesBtns_Hide);
}

void UIManager::BackBtn() {
    if (settingAnim) settingAnim->Play(settingBtns_Hide);
    if (servicesAnim) servicesAnim->Play(servicesBtns_Show);
}

void UIManager::ToggleSound() {
    if (SoundManager::Instance) SoundManager::Instance->ToggleMute();
}

void UIManager::PlayButtonSound() {
    if (SoundManager* sm = SoundManager::Instance) sm->PlaySound(sm->button, true, 1);
}

void UIManager::NativeShareBtn() {
    if (ShareManager::Instance) ShareManager::Instance->NativeShare();
}

void UIManager::TwitterShareBtn() {
    if (ShareManager::Instance) ShareManager::Instance->TwitterShare();
}

void UIManager::FacebookShareBtn() {
    if (ShareManager::Instance) ShareManager::Instance->FacebookShare();
}

void UIManager::RateAppBtn() {
    if (ShareManager::Instance) engine::OpenURL(GetWorld(), ShareManager::Instance->AppUrl());
}

void UIManager::DailyRewardBtn() {
    DailyRewardManager* daily = DailyRewardManager::Instance;
    if (!daily) return;
    // The new wait is stored before the reward is paid out, so with a positive wait the next
    // ShowDailyReward turns the button off while the coins are still on their way.
    daily->ResetNextRewardTime();
    StartRoutine(RewardingCoins(0.5f, daily->GetRandomReward()));
}

void UIManager::StartReward(float delay, int coins) { StartRoutine(RewardingCoins(delay, coins)); }

engine::Routine UIManager::RewardingCoins(float delay, int coins) {
    // The arguments are taken by value, so the suspended routine keeps its own copies.
    // rewardedCoinsControl is tested after the wait, as it stands by then.
    co_await engine::Seconds{delay};
    if (!rewardedCoinsControl) co_return;
    rewardedCoinsControl->Object().SetActive(true);
    // The payout runs as the controller's own routine, on an object switched on just before.
    rewardedCoinsControl->StartRoutine(rewardedCoinsControl->Rewarding(coins));
}

void UIManager::WatchAdForCoinsBtn() { Show(watchAdForCoinsBtn, false); }

void UIManager::ShowRewarrded() {
    if (AdsManager* ads = AdsManager::Instance(GetWorld())) ads->ShowRewardedVideoForRevive();
}

void UIManager::ReviveBtn() { Show(reviveUI, false); }
void UIManager::ShowReviveUI() { Show(reviveUI, true); }

void UIManager::MyGameOverNoThanks() {
    if (AdsManager* ads = AdsManager::Instance(GetWorld())) ads->ShowPriorityInterstitial();
    Show(reviveUI, false);
    if (GameManager::Instance) GameManager::Instance->GameOver();
    // Schedules the game-over screen itself besides ending the run; a further ShowGameOverUI from
    // a state change would set the same visibilities.
    Invoke(&UIManager::ShowGameOverUI, 0.5f);
}

void UIManager::SkipReviveBtn() {
    // Ends the run without asking for an ad, and schedules no screen of its own, unlike
    // MyGameOverNoThanks.
    Show(reviveUI, false);
    if (GameManager::Instance) GameManager::Instance->GameOver();
}

void UIManager::GiveTestReward() {
    if (GameManager::Instance) GameManager::Instance->SetContinueGame();
}

// --- tools ---------------------------------------------------------------------------------

void UIManager::Inspect(engine::FieldWriter& w) const {
    w.Field("gameplayUI", gameplayUI);
    w.Field("bestScoreTxt", bestScoreTxt);
    w.Field("scoreTxt", scoreTxt);
    w.Field("coinsTxt", coinsTxt);
    w.Field("reviveUI", reviveUI);
    w.Field("gameOverUI", gameOverUI);
    w.Field("shareImage", shareImage);
    w.Field("playBtn", playBtn);
    w.Field("restartBtn", restartBtn);
    w.Field("dailyRewardBtn", dailyRewardBtn);
    w.Field("rewardText", rewardText);
    w.Field("watchAdForCoinsBtn", watchAdForCoinsBtn);
    w.Field("soundOnBtn", soundOnBtn);
    w.Field("soundOffBtn", soundOffBtn);
    w.Field("shareBtn", shareBtn);
    // The header only forward-declares this class; the upcast needs its full definition, which
    // this file includes.
    w.Field("rewardedCoinsControl", static_cast<const engine::Component*>(rewardedCoinsControl));
    w.Field("settingBtns_Hide", settingBtns_Hide);
    w.Field("settingBtns_Show", settingBtns_Show);
    w.Field("servicesBtns_Hide", servicesBtns_Hide);
    w.Field("servicesBtns_Show", servicesBtns_Show);
    w.Field("settingAnim", settingAnim);
    w.Field("servicesAnim", servicesAnim);
    w.Field("hand", hand);
    w.Field("btn", btn);
    w.Field("left", left);
    w.Field("right", right);
    w.Field("text", text);
}

bool UIManager::Call(std::string_view method, const engine::CallArgs& args) {
    // RestartBtn and StartReward take arguments, while the table below lists methods without
    // parameters. They are therefore matched first and unpack their arguments by index.
    if (method == "RestartBtn") {
        args.Expect(1);
        RestartBtn(args.Float(0));
        return true;
    }
    if (method == "StartReward") {
        args.Expect(2);
        StartReward(args.Float(0), args.Int(1));
        return true;
    }
    static const engine::NamedOperation<UIManager> kOperations[] = {
        {"Startgame", &UIManager::Startgame},
        {"PlayBtn", &UIManager::PlayBtn},
        {"Home", &UIManager::Home},
        {"CharacterBtn", &UIManager::CharacterBtn},
        {"SettingBtn", &UIManager::SettingBtn},
        {"BackBtn", &UIManager::BackBtn},
        {"ToggleSound", &UIManager::ToggleSound},
        {"PlayButtonSound", &UIManager::PlayButtonSound},
        {"NativeShareBtn", &UIManager::NativeShareBtn},
        {"TwitterShareBtn", &UIManager::TwitterShareBtn},
        {"FacebookShareBtn", &UIManager::FacebookShareBtn},
        {"RateAppBtn", &UIManager::RateAppBtn},
        {"DailyRewardBtn", &UIManager::DailyRewardBtn},
        {"WatchAdForCoinsBtn", &UIManager::WatchAdForCoinsBtn},
        {"ShowRewarrded", &UIManager::ShowRewarrded},
        {"ReviveBtn", &UIManager::ReviveBtn},
        {"ShowReviveUI", &UIManager::ShowReviveUI},
        {"MyGameOverNoThanks", &UIManager::MyGameOverNoThanks},
        {"SkipReviveBtn", &UIManager::SkipReviveBtn},
        {"GiveTestReward", &UIManager::GiveTestReward},
    };
    return engine::CallByName(*this, kOperations, method, args);
}

}  // namespace hop
