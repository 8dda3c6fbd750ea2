#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/platform/services.h"

namespace MarquilGames {

/// What the DailyRewardManager writes to the debug log.
namespace daily_log {
inline constexpr engine::LogCode kBadStoredMoment{"daily.storedMoment.invalid", engine::Severity::Warning};
}  // namespace daily_log

/// The free coin reward that comes back a while after each claim. The moment of the next
/// reward is kept in the stored settings, in UTC, and read afresh on every query; the clock
/// is the platform's, so tests can hold it still. Lives across scene loads; a later copy
/// removes itself.
class DailyRewardManager final : public engine::Component {
    HOP_COMPONENT(DailyRewardManager)
public:
    using TimeSpan = engine::TimeSpan;

    static inline DailyRewardManager* Instance = nullptr;
    static constexpr const char* NextRewardTimePPK = "MARQUILGAMES_DAILY_REWARD_TIME";

    /// The wait after a claim.
    int rewardHours = 6;
    int rewardMinutes = 0;
    int rewardSeconds = 0;
    /// Bounds of a reward before it is rounded down to a multiple of 5, both included.
    int minRewardValue = 50;
    int maxRewardValue = 100;

    /// The next reward moment minus now, both as local clock readings; <= 0 when available.
    TimeSpan TimeUntilNextReward() const;
    bool CanRewardNow() const;
    /// A draw from [minRewardValue, maxRewardValue], rounded down to a multiple of 5.
    int GetRandomReward();
    /// Next reward = now + the wait; saved at once.
    void ResetNextRewardTime();

    /// The countdown label: hours (0 to 23), minutes and seconds of the span, no leading zeros.
    static std::string CountdownText(TimeSpan span);

    /// The stored form of a UTC moment: bit 63 set (taken from the local clock), ticks below.
    static std::int64_t EncodeMoment(std::int64_t utcTicks);
    /// The UTC ticks of a stored text, or nothing when it is not a moment in the stored form.
    static std::optional<std::int64_t> DecodeMoment(std::string_view text);

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    /// The stored moment as UTC ticks; now when absent, empty or unreadable.
    std::int64_t GetNextRewardTime() const;
    void SaveNextRewardTime(std::int64_t utcTicks);
    engine::WallClock& Clock() const;
    /// Local clock reading of a UTC moment, in the zone offset valid at that moment.
    std::int64_t LocalTicks(std::int64_t utcTicks) const;

    mutable std::string reportedBadText_;  // so a bad stored text is logged once, not every frame
};

}  // namespace MarquilGames
