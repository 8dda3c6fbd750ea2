/*
 * Changes the stored coin balance and tells listeners about it. AddCoins and RemoveCoins both go
 * through ChangeBy, which starts from the stored value and not from currentCoins_, while Reset
 * only refreshes the copy and raises nothing.
 */
#include "services/coin_manager.h"

#include "engine/core/math.h"
#include "engine/core/persistent_instance.h"
#include "engine/core/world.h"
#include "engine/storage/stored_settings.h"

namespace MarquilGames {

void CoinManager::Awake() { engine::ClaimPersistentInstance(Instance, *this); }

void CoinManager::Start() { Reset(); }

void CoinManager::OnDestroy() { engine::ReleaseInstance(Instance, *this); }

int CoinManager::StoredCoins() const { return Settings().GetInt(PPK_COINS, initialCoins); }

void CoinManager::Reset() { currentCoins_ = StoredCoins(); }

void CoinManager::ChangeBy(long long amount) {
    // Held to the int range: a huge grant or a tampered store must not wrap the balance.
    currentCoins_ = engine::SaturatingAdd(StoredCoins(), amount);
    // Stored before the event is raised, so listeners find both the setting and Coins() up to
    // date.
    Settings().SetInt(PPK_COINS, currentCoins_);
    CoinsUpdated.Raise(currentCoins_);
}

void CoinManager::AddCoins(int amount) { ChangeBy(amount); }

// Widened before the sign is turned: -INT_MIN does not fit an int, but 2147483648 fits a long
// long.
void CoinManager::RemoveCoins(int amount) { ChangeBy(-static_cast<long long>(amount)); }

void CoinManager::Inspect(engine::FieldWriter& w) const {
    w.Field("initialCoins", initialCoins);
    w.Field("Coins", currentCoins_);
}

bool CoinManager::Call(std::string_view method, const engine::CallArgs& args) {
    if (method == "Reset") {
        args.Expect(0);
        Reset();
    } else if (method == "AddCoins") {
        args.Expect(1);
        AddCoins(args.Int(0));
    } else if (method == "RemoveCoins") {
        args.Expect(1);
        RemoveCoins(args.Int(0));
    } else {
        return false;
    }
    return true;
}

}  // namespace MarquilGames
