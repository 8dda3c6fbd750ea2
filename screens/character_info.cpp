/*
 * Decides whether a character counts as unlocked and carries out its purchase against the stored
 * coin balance. The name upper-cased in Awake is the settings key, so that must have happened
 * before IsUnlocked or Unlock reads it. Unlock writes the purchase flag and the new balance first
 * and then saves both with one call.
 */
#include "screens/character_info.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "engine/core/world.h"
#include "engine/storage/stored_settings.h"
#include "services/coin_manager.h"

namespace hop {

using MarquilGames::CoinManager;

void CharacterInfo::Awake() {
    std::transform(characterName.begin(), characterName.end(), characterName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (characterName.empty() && !isFree) {
        Log(character_log::kInfoUnnamed,
            "CharacterInfo on " + Object().Path() + " has no characterName; it can't be bought");
    }
}

bool CharacterInfo::IsUnlocked() const {
    if (isFree) return true;
    // Only the exact value 1 counts as bought; an absent key reads as 0.
    return !characterName.empty() && Settings().GetInt(characterName, 0) == 1;
}

bool CharacterInfo::Unlock() {
    if (IsUnlocked()) return true;
    // Without a key the purchase could not be remembered: the coins would be lost.
    if (characterName.empty()) return false;
    engine::StoredSettings& settings = Settings();
    const int balance = settings.GetInt(CoinManager::PPK_COINS, 0);
    if (balance < characterPrice) return false;
    // Subtracted in 64 bits, because a negative price could push the result past an int. 500 coins
    // at a price of 200 leave 300.
    const long long left = static_cast<long long>(balance) - characterPrice;
    settings.SetInt(characterName, 1);
    settings.SetInt(CoinManager::PPK_COINS, static_cast<int>(std::clamp<long long>(left, INT_MIN, INT_MAX)));
    settings.Save();
    return true;
}

void CharacterInfo::Inspect(engine::FieldWriter& w) const {
    w.Field("characterSequenceNumber", characterSequenceNumber);
    w.Field("characterName", characterName);
    w.Field("characterPrice", characterPrice);
    w.Field("isFree", isFree);
    w.Field("IsUnlocked", IsUnlocked());
}

bool CharacterInfo::Call(std::string_view method, const engine::CallArgs& args) {
    if (method == "Unlock") {
        args.Expect(0);
        // The purchase's result is dropped: returning true only says that the name was known.
        Unlock();
        return true;
    }
    return false;
}

}  // namespace hop
