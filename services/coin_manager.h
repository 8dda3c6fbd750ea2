#pragma once
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace MarquilGames {

/// The player's coin balance. The stored setting is the balance of record: every change reads
/// it afresh, so writers elsewhere (pickups, rewards, purchases) are never overwritten with a
/// stale copy. Lives across scene loads; a later copy removes itself.
class CoinManager final : public engine::Component {
    HOP_COMPONENT(CoinManager)
public:
    static inline CoinManager* Instance = nullptr;
    /// Raised with the new balance after every change made here.
    static inline engine::Event<int> CoinsUpdated;
    static constexpr const char* PPK_COINS = "MARQUIL_COINS";

    /// The balance assumed while none is stored.
    int initialCoins = 0;

    /// This manager's copy of the balance, as of its last change or Reset.
    int Coins() const { return currentCoins_; }

    /// Coins <- the stored balance.
    void Reset();
    void AddCoins(int amount);
    /// No lower bound: callers check the balance before they spend.
    void RemoveCoins(int amount);

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    int StoredCoins() const;
    void ChangeBy(long long amount);

    int currentCoins_ = 0;
};

}  // namespace MarquilGames
