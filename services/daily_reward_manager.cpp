/*
 * Decides when the next free reward is due and how large it is. ResetNextRewardTime computes the
 * next moment and stores it as a number in text form; TimeUntilNextReward reads it back through
 * GetNextRewardTime and DecodeMoment and compares it with the clock. Moments are stored as UTC
 * ticks, but waits are measured on the local clock, so both directions apply the zone offset valid
 * at each moment.
 */
#include "services/daily_reward_manager.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "engine/core/persistent_instance.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/storage/stored_settings.h"

namespace MarquilGames {

namespace {

constexpr std::uint64_t kLocalKindBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kUtcKindBit = std::uint64_t{1} << 62;
// The low 62 bits hold the ticks; the two bits above them tell the kind of moment.
constexpr std::uint64_t kTicksMask = kUtcKindBit - 1;
constexpr std::int64_t kTicksPerSecond = 10'000'000;

std::int64_t ClampMoment(std::int64_t ticks) {
    if (ticks < 0) return 0;
    return ticks > engine::kMaxMomentTicks ? engine::kMaxMomentTicks : ticks;
}

}  // namespace

void DailyRewardManager::Awake() { engine::ClaimPersistentInstance(Instance, *this); }

void DailyRewardManager::OnDestroy() { engine::ReleaseInstance(Instance, *this); }

// --- the stored moment -------------------------------------------------------------------

std::int64_t DailyRewardManager::EncodeMoment(std::int64_t utcTicks) {
    // Clamping stops a negative tick count from setting the kind bits. With bit 63 set the signed
    // result is negative: 0 ticks become -9223372036854775808, which DecodeMoment turns back into
    // 0.
    const auto ticks = static_cast<std::uint64_t>(ClampMoment(utcTicks));
    return static_cast<std::int64_t>(ticks | kLocalKindBit);
}

std::optional<std::int64_t> DailyRewardManager::DecodeMoment(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be one number; trailing characters or an overflow make it invalid.
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    const auto bits = static_cast<std::uint64_t>(value);
    // Neither bit set, or both, is refused, so an ordinary small number is no moment.
    const std::uint64_t kind = bits & (kLocalKindBit | kUtcKindBit);
    // Local-clock moments are what we write; a plain UTC moment means the same instant.
    if (kind != kLocalKindBit && kind != kUtcKindBit) return std::nullopt;
    const auto ticks = static_cast<std::int64_t>(bits & kTicksMask);
    if (ticks > engine::kMaxMomentTicks) return std::nullopt;
    return ticks;
}

engine::WallClock& DailyRewardManager::Clock() const { return engine::ClockOf(GetWorld()); }

std::int64_t DailyRewardManager::LocalTicks(std::int64_t utcTicks) const {
    return utcTicks + Clock().LocalOffsetTicks(utcTicks);
}

std::int64_t DailyRewardManager::GetNextRewardTime() const {
    const std::int64_t now = Clock().UtcNowTicks();
    const std::string_view text = Settings().GetStringView(NextRewardTimePPK, "");
    if (text.empty()) return now;
    if (std::optional<std::int64_t> moment = DecodeMoment(text)) return *moment;
    if (text != reportedBadText_) {
        reportedBadText_ = text;
        Log(daily_log::kBadStoredMoment, "DailyRewardManager: the stored " + std::string(NextRewardTimePPK) + " \"" +
                                             std::string(text) + "\" is not a reward moment; the reward counts as available now");
    }
    return now;
}

void DailyRewardManager::SaveNextRewardTime(std::int64_t utcTicks) {
    Settings().SetString(NextRewardTimePPK, std::to_string(EncodeMoment(utcTicks)));
    Settings().Save();
}

// --- queries and the claim ---------------------------------------------------------------

DailyRewardManager::TimeSpan DailyRewardManager::TimeUntilNextReward() const {
    // Read before the clock: when this falls back to now, the later reading makes the span zero or
    // negative as long as the clock is not set back, and the reward is ready.
    const std::int64_t next = GetNextRewardTime();
    const std::int64_t now = Clock().UtcNowTicks();
    return TimeSpan{LocalTicks(next) - LocalTicks(now)};
}

bool DailyRewardManager::CanRewardNow() const { return TimeUntilNextReward() <= TimeSpan::zero(); }

int DailyRewardManager::GetRandomReward() {
    // Range leaves out its upper bound, hence the + 1, which INT_MAX cannot take. A draw of 73
    // gives 73 / 5 * 5 = 70, and a minimum of 52 can give 50.
    const int top = maxRewardValue == INT_MAX ? INT_MAX : maxRewardValue + 1;
    const int drawn = Rng().Range(minRewardValue, top);
    return drawn / 5 * 5;
}

void DailyRewardManager::ResetNextRewardTime() {
    const engine::WallClock& clock = Clock();
    const std::int64_t now = clock.UtcNowTicks();
    // Held to the calendar's span so an absurd authored wait cannot overflow the ticks.
    constexpr std::int64_t kMaxWaitSeconds = engine::kMaxMomentTicks / kTicksPerSecond;
    // Widened first, since large authored hours times 3600 would overflow an int.
    const std::int64_t waitSeconds = static_cast<std::int64_t>(rewardHours) * 3600 +
                                     static_cast<std::int64_t>(rewardMinutes) * 60 + rewardSeconds;
    const std::int64_t wait = std::clamp(waitSeconds, -kMaxWaitSeconds, kMaxWaitSeconds) * kTicksPerSecond;
    // Local now plus the wait, turned back into UTC with the offset valid at the result.
    const std::int64_t nextLocal = now + clock.LocalOffsetTicks(now) + wait;
    // The offset at the result is looked up at a guess made with the present offset. With +2 h
    // now, +1 h then and a 6 h wait, nextLocal is now + 8 h, the guess is now + 6 h and now + 7 h
    // is stored, which TimeUntilNextReward reads as 6 h.
    const std::int64_t guess = nextLocal - clock.LocalOffsetTicks(now);
    SaveNextRewardTime(nextLocal - clock.LocalOffsetTicks(guess));
}

std::string DailyRewardManager::CountdownText(TimeSpan span) {
    // Whole days are dropped: 100000 s gives 27 % 24 = 3, 1666 % 60 = 46 and 40, so "3:46:40".
    const std::int64_t seconds = span.count() / kTicksPerSecond;
    return std::to_string(seconds / 3600 % 24) + ":" + std::to_string(seconds / 60 % 60) + ":" +
           std::to_string(seconds % 60);
}

// --- tools -------------------------------------------------------------------------------

void DailyRewardManager::Inspect(engine::FieldWriter& w) const {
    w.Field("rewardHours", rewardHours);
    w.Field("rewardMinutes", rewardMinutes);
    w.Field("rewardSeconds", rewardSeconds);
    w.Field("minRewardValue", minRewardValue);
    w.Field("maxRewardValue", maxRewardValue);
    // Read once, so both fields below describe the same instant.
    const TimeSpan left = TimeUntilNextReward();
    w.Field("CanRewardNow", left <= TimeSpan::zero());
    w.Field("TimeUntilNextReward", static_cast<double>(left.count()) / kTicksPerSecond);
}

bool DailyRewardManager::Call(std::string_view method, const engine::CallArgs& args) {
    if (method == "ResetNextRewardTime") {
        args.Expect(0);
        ResetNextRewardTime();
        return true;
    }
    return false;
}

}  // namespace MarquilGames
