#pragma once
#include <string>

#include "engine/core/component.h"

namespace hop {

/// What a character's info writes to the debug log.
namespace character_log {
inline constexpr engine::LogCode kInfoUnnamed{"character.info.unnamed", engine::Severity::Warning};
}  // namespace character_log

/// One wearable character model: its purchase key, its price and whether it is free, and the
/// purchase itself.
class CharacterInfo final : public engine::Component {
    HOP_COMPONENT(CharacterInfo)
public:
    /// The model's position in CharacterManager::characters; the carousel sets it on each copy.
    int characterSequenceNumber = 0;
    /// Stored-setting key of the purchase; upper-cased when the component is created.
    std::string characterName;
    int characterPrice = 0;
    /// Unlocked from the start, never bought.
    bool isFree = false;

    bool IsUnlocked() const;
    /// Buys the model with coins if the stored balance covers the price, saving at once.
    /// True when the model is unlocked afterwards.
    bool Unlock();

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void Awake() override;
};

}  // namespace hop
