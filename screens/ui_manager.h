#pragma once
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "run/game_state.h"

namespace MarquilGames {
class RewardedCoinsController;
}

namespace hop {

/// Drives the screens over a run: the start hint, the score display, the revive offer, the
/// game-over screen with the death's screenshot, the daily reward, sound, settings and
/// sharing buttons. It shows, hides and forwards; the rules live elsewhere.
class UIManager final : public engine::Component {
    HOP_COMPONENT(UIManager)
public:
    static inline UIManager* Instance = nullptr;

    engine::SceneObject* gameplayUI = nullptr;
    engine::Text* bestScoreTxt = nullptr;
    engine::Text* scoreTxt = nullptr;
    engine::Text* coinsTxt = nullptr;
    engine::SceneObject* reviveUI = nullptr;
    engine::SceneObject* gameOverUI = nullptr;
    engine::RawImage* shareImage = nullptr;
    engine::SceneObject* playBtn = nullptr;
    engine::SceneObject* restartBtn = nullptr;
    engine::Button* dailyRewardBtn = nullptr;
    engine::Text* rewardText = nullptr;
    engine::SceneObject* watchAdForCoinsBtn = nullptr;
    engine::SceneObject* soundOnBtn = nullptr;
    engine::SceneObject* soundOffBtn = nullptr;
    engine::SceneObject* shareBtn = nullptr;
    MarquilGames::RewardedCoinsController* rewardedCoinsControl = nullptr;
    std::string settingBtns_Hide = "SettingsHide";
    std::string settingBtns_Show = "SettingsShow";
    std::string servicesBtns_Hide = "ServicesHide";
    std::string servicesBtns_Show = "ServicesShow";
    engine::Animator* settingAnim = nullptr;
    engine::Animator* servicesAnim = nullptr;
    engine::SceneObject* hand = nullptr;
    engine::SceneObject* btn = nullptr;
    engine::SceneObject* left = nullptr;
    engine::SceneObject* right = nullptr;
    engine::SceneObject* text = nullptr;

    void Startgame();
    void PlayBtn();
    void RestartBtn(float delay);
    void Home();
    void CharacterBtn();
    void SettingBtn();
    void BackBtn();
    void ToggleSound();
    void PlayButtonSound();
    void NativeShareBtn();
    void TwitterShareBtn();
    void FacebookShareBtn();
    void RateAppBtn();
    void DailyRewardBtn();
    void StartReward(float delay, int coins);
    void WatchAdForCoinsBtn();
    void ShowRewarrded();
    void ReviveBtn();
    void ShowReviveUI();
    void MyGameOverNoThanks();
    void SkipReviveBtn();
    void GiveTestReward();

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

    /// The number last written into a text.
    struct ShownNumber {
        const engine::Text* text = nullptr;
        int value = 0;
    };

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

private:
    void GameManager_GameStateChanged(GameState state);
    void ShowGameOverUI();
    /// The reward button's countdown and whether it can be tapped.
    void ShowDailyReward();
    void UpdateMuteButtons();
    void HideStartHint();
    engine::Routine RewardingCoins(float delay, int coins);

    std::int64_t countdownShown_ = -1;  // the second the reward's countdown shows; -1: none
    ShownNumber scoreShown_;
    ShownNumber bestScoreShown_;
    ShownNumber coinsShown_;
};

}  // namespace hop
