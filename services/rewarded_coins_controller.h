#pragma once
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace MarquilGames {

/// What the reward counter writes to the debug log.
namespace coin_log {
inline constexpr engine::LogCode kNoCoinManager{"coins.noManager", engine::Severity::Warning};
}  // namespace coin_log

/// The on-screen reward counter: counts a reward up coin by coin, crediting each coin as it
/// shows, then plays the reward sound and spins the sunburst for three seconds.
class RewardedCoinsController final : public engine::Component {
    HOP_COMPONENT(RewardedCoinsController)
public:
    static constexpr float kCoinInterval = 0.05f;  ///< seconds between two counted coins
    static constexpr float kSpinSeconds = 3.0f;
    static constexpr float kSpinDegreesPerSecond = 100.0f;

    /// Shown and spun after the count.
    engine::SceneObject* sunbrust = nullptr;
    /// Shows the running count.
    engine::Text* coinTxt = nullptr;

    /// Counts `amount` coins; start it on this component after activating its object.
    /// Deactivating the object stops it with only the coins counted so far credited.
    engine::Routine Rewarding(int amount);
    /// Starts Rewarding(coinAmount) on the counter itself.
    void StartReward(int coinAmount);

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;
};

}  // namespace MarquilGames
