/*
 * Spins the coin and, at the player's touch, plays a sound, adds one to the stored coin count,
 * sets off the burst and switches the coin off.
 */
#include "run/coin_controller.h"

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/storage/stored_settings.h"
#include "run/game_manager.h"
#include "services/sound_manager.h"

namespace hop {

void CoinController::Update() { GetTransform().Rotate(engine::Vec3::Up(), kSpinSpeed * DeltaTime()); }

void CoinController::OnTriggerEnter(engine::Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    if (auto* sound = MarquilGames::SoundManager::Instance) sound->PlaySound(sound->coin, true, 1);
    engine::StoredSettings& settings = Settings();
    // The count stops at the largest int instead of wrapping round to a negative number.
    settings.SetInt("MARQUIL_COINS", engine::SaturatingAdd(settings.GetInt("MARQUIL_COINS", 0), 1));
    if (GameManager* gm = GameManager::Instance) gm->PlayCoinExplode(GetTransform().Position());
    // Taken coins stay on their tile, inactive, free for the pool.
    Object().SetActive(false);
}

}  // namespace hop
