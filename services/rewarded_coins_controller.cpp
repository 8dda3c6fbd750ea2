/*
 * Plays a coin reward as one routine spread over many frames: it hides the sunburst, counts up
 * with a sound and one credited coin per step, then shows and spins the sunburst and switches its
 * own object off. The linked objects and both manager instances may be null and are checked at
 * each use.
 */
#include "services/rewarded_coins_controller.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "services/coin_manager.h"
#include "services/sound_manager.h"

namespace MarquilGames {

engine::Routine RewardedCoinsController::Rewarding(int amount) {
    if (sunbrust) sunbrust->SetActive(false);
    // Twenty coins take about 20 x 0.05 = 1 second; zero or a negative amount goes straight to the
    // reward sound and the spin.
    for (int i = 1; i <= amount; ++i) {
        if (SoundManager::Instance) SoundManager::Instance->PlaySound(SoundManager::Instance->coin);
        if (CoinManager::Instance) {
            CoinManager::Instance->AddCoins(1);
        } else {
            Log(coin_log::kNoCoinManager, "RewardedCoinsController: no CoinManager; a counted coin was not credited");
        }
        if (coinTxt) coinTxt->text = std::to_string(i);
        co_await engine::Seconds{kCoinInterval};
    }
    if (SoundManager::Instance) SoundManager::Instance->PlaySound(SoundManager::Instance->rewarded);
    if (sunbrust) sunbrust->SetActive(true);
    float t = 0;
    do {
        const float dt = DeltaTime();
        t += dt;
        // Scaled by the frame time, so the whole turn is about 3 x 100 = 300 degrees, plus what
        // the last frame overshoots.
        if (sunbrust) sunbrust->GetTransform().Rotate({0, 0, 1}, dt * kSpinDegreesPerSecond);
        co_await engine::NextFrame{};
    } while (t < kSpinSeconds);
    Object().SetActive(false);
}

void RewardedCoinsController::StartReward(int coinAmount) { StartRoutine(Rewarding(coinAmount)); }

void RewardedCoinsController::Inspect(engine::FieldWriter& w) const {
    w.Field("sunbrust", sunbrust);
    w.Field("coinTxt", static_cast<const engine::Component*>(coinTxt));
}

bool RewardedCoinsController::Call(std::string_view method, const engine::CallArgs& args) {
    if (method == "StartReward") {
        args.Expect(1);
        StartReward(args.Int(0));
        return true;
    }
    return false;
}

}  // namespace MarquilGames
