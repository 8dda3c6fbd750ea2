/*
 * Pins down when the daily reward can be claimed, how the next moment is stored, what the draw can
 * give and how the counter pays the coins out. The timer tests run on a fixed clock in a chosen
 * time zone: a claim through ResetNextRewardTime writes the moment, the clock moves on, and
 * CanRewardNow and TimeUntilNextReward work out their answer from the stored text. The counter
 * tests build their own world with sound, coin and counter objects and follow the balance frame by
 * frame beside the sounds played.
 */
#include "services/daily_reward_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/platform/headless/platform_services.h"
#include "engine/ui/text.h"
#include "services/coin_manager.h"
#include "services/rewarded_coins_controller.h"
#include "services/sound_manager.h"
#include "services_fixture.h"

namespace hop::testing {
namespace {

using MarquilGames::DailyRewardManager;
using engine::TimeSpan;
using namespace std::chrono_literals;

constexpr const char* kKey = DailyRewardManager::NextRewardTimePPK;
// 2026-03-01 12:00:00 UTC in ticks since 0001-01-01, worked out by hand from the calendar.
constexpr std::int64_t kMarch1Noon = 639'079'632'000'000'000;
// 2026-03-08 08:00:00 UTC: midnight in Los Angeles, two hours before its clocks spring forward.
constexpr std::int64_t kMarch8LaMidnight = 639'085'536'000'000'000;

/// Sets TZ for the test and puts the old value back afterwards.
class ZoneGuard {
public:
    ZoneGuard() {
        const char* old = std::getenv("TZ");
        // Copied into a string, because the pointer from getenv may not survive the next setenv.
        // old_ stays empty when TZ was not set at all, which the destructor answers with unsetenv.
        if (old) old_ = old;
    }
    ~ZoneGuard() {
        if (old_) setenv("TZ", old_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    // A copy would put the old zone back a second time, at the end of its own life and perhaps in
    // the middle of a test.
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;
    void Set(const char* zone) {
        setenv("TZ", zone, 1);
        // setenv changes only the environment; tzset makes the C library take up the new rules.
        tzset();
    }

private:
    std::optional<std::string> old_;
};

class DailyReward : public ::testing::Test {
protected:
    DailyReward() {
        // Zone and clock are settled before the manager exists, so nothing it reads at its start
        // depends on the machine running the test.
        zone.Set("UTC0");
        engine::AttachHeadlessPlatformServices(w.world).SetClock(&clock);
        manager = w.world.CreateObject("DailyRewardManager")->AddComponent<DailyRewardManager>();
        w.Step();
    }
    std::string Stored() { return w.Settings().GetString(kKey); }

    ZoneGuard zone;  // first in, last out: the zone is restored after the world is gone
    // Declared before the world, whose platform services are given its address, so it is destroyed
    // after them.
    engine::FixedWallClock clock{kMarch1Noon};
    ServicesWorld w;
    DailyRewardManager* manager = nullptr;
};

TEST_F(DailyReward, FirstRunIsAvailableNow) {
    EXPECT_FALSE(w.Settings().HasKey(kKey));
    EXPECT_TRUE(manager->CanRewardNow());
    EXPECT_EQ(manager->TimeUntilNextReward(), TimeSpan::zero());
}

TEST_F(DailyReward, ClaimStoresBit63AndUtcTicksAsNegativeDecimalAndSavesAtOnce) {
    // Taken as a starting count, so that writes made while the fixture was set up do not matter.
    const int writes = w.Writes();
    // The wait is six hours, 216'000'000'000 ticks of 100 ns, which takes noon to
    // 639'079'848'000'000'000. With bit 63 set the same bits read as a signed number 2^63 lower,
    // hence the negative text.
    manager->ResetNextRewardTime();
    // 2026-03-01 18:00:00 UTC with bit 63 set, as a signed decimal.
    EXPECT_EQ(Stored(), "-8584292188854775808");
    EXPECT_EQ(w.Writes(), writes + 1);
    EXPECT_FALSE(w.Settings().Dirty());
}

TEST_F(DailyReward, WaitCountsDownAndEndsExactlyAtTheStoredMoment) {
    manager->ResetNextRewardTime();
    EXPECT_EQ(manager->TimeUntilNextReward(), 6h);
    EXPECT_FALSE(manager->CanRewardNow());
    clock.Advance(90min);
    EXPECT_EQ(manager->TimeUntilNextReward(), 4h + 30min);
    // Stops one second short, so the next two steps look at both sides of the boundary: 6 h less 1
    // h 30 min less 4 h 29 min 59 s leaves 1 s.
    clock.Advance(4h + 30min - 1s);
    EXPECT_EQ(DailyRewardManager::CountdownText(manager->TimeUntilNextReward()), "0:0:1");
    EXPECT_FALSE(manager->CanRewardNow());
    clock.Advance(1s);
    EXPECT_EQ(manager->TimeUntilNextReward(), TimeSpan::zero());
    EXPECT_TRUE(manager->CanRewardNow());
}

TEST_F(DailyReward, AuthoredWaitIsHoursMinutesAndSeconds) {
    // Three different values, so a swapped or dropped unit would change the sum of 3723 s.
    manager->rewardHours = 1;
    manager->rewardMinutes = 2;
    manager->rewardSeconds = 3;
    manager->ResetNextRewardTime();
    EXPECT_EQ(manager->TimeUntilNextReward(), 1h + 2min + 3s);
}

TEST_F(DailyReward, StoreIsReadOnEveryQuery) {
    manager->ResetNextRewardTime();
    // With the key gone the manager is back to a first run, although it has itself just stored a
    // wait.
    w.Settings().DeleteKey(kKey);
    EXPECT_TRUE(manager->CanRewardNow());
    // Goes through EncodeMoment because bare ticks do not count as a stored moment. The count of a
    // TimeSpan is in ticks, so it adds straight onto kMarch1Noon.
    w.Settings().SetString(kKey, std::to_string(DailyRewardManager::EncodeMoment(kMarch1Noon + TimeSpan(2h).count())));
    EXPECT_EQ(manager->TimeUntilNextReward(), 2h);
}

// --- time zones ------------------------------------------------------------------------------

struct ZoneCase {
    const char* claimZone;
    const char* readZone;
};
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.claimZone << " -> " << c.readZone; }

class DailyRewardZones : public DailyReward, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(DailyRewardZones, StoredMomentIsTheSameInstantWhereverItIsReadOrWritten) {
    zone.Set(GetParam().claimZone);
    manager->ResetNextRewardTime();
    // Whatever the zone of the claim, the text holds the UTC instant six hours on.
    EXPECT_EQ(Stored(), "-8584292188854775808");
    // Only the zone changes here; the stored text stays. The wait must come out as 6 h still,
    // which needs the present and the stored moment to be read in the same zone.
    zone.Set(GetParam().readZone);
    EXPECT_EQ(manager->TimeUntilNextReward(), 6h);
    clock.Advance(6h - 1s);
    EXPECT_FALSE(manager->CanRewardNow());
    clock.Advance(1s);
    EXPECT_TRUE(manager->CanRewardNow());
}

// These are POSIX zone strings, whose offset counts westward: IST-5:30 is 5 h 30 min ahead of UTC
// and HST10 ten hours behind. None has a daylight rule, so six hours on the local clock are six
// real hours. HST10 to NZST-12 moves the local reading by 22 hours.
INSTANTIATE_TEST_SUITE_P(, DailyRewardZones,
                         ::testing::Values(ZoneCase{"UTC0", "IST-5:30"}, ZoneCase{"IST-5:30", "UTC0"},
                                           ZoneCase{"NPT-5:45", "HST10"}, ZoneCase{"HST10", "NZST-12"},
                                           ZoneCase{"EST5", "EST5"}));

TEST_F(DailyReward, WaitAcrossASpringForwardIsMeasuredOnTheLocalClock) {
    // Local readings are subtracted, so the hour the clocks skip counts as waited.
    zone.Set("PST8PDT,M3.2.0,M11.1.0");
    // The rule M3.2.0 in the zone string is the second Sunday of March, which in 2026 is the 8th,
    // so the clocks change within this wait.
    clock.Set(kMarch8LaMidnight);
    // Midnight plus six hours is 06:00 on the local clock. Since 2:00 jumps to 3:00 that night,
    // 06:00 is 13:00 UTC, five real hours after the claim at 08:00 UTC.
    manager->ResetNextRewardTime();
    EXPECT_EQ(manager->TimeUntilNextReward(), 6h);
    clock.Advance(5h - 1s);
    EXPECT_EQ(manager->TimeUntilNextReward(), 1s);
    clock.Advance(1s);
    EXPECT_TRUE(manager->CanRewardNow());
}

// --- a stored text that is not ours ------------------------------------------------------------

class DailyRewardBadStore : public DailyReward, public ::testing::WithParamInterface<const char*> {};

TEST_P(DailyRewardBadStore, CountsAsAvailableLogsOnceAndKeepsTheTextUntilAClaim) {
    const std::string bad = GetParam();
    w.Settings().SetString(kKey, bad);
    w.Logs();
    EXPECT_TRUE(manager->CanRewardNow());
    // The second query meets the same bad text and gives the same answer, but must not add a
    // second log line.
    EXPECT_TRUE(manager->CanRewardNow());
    const std::vector<engine::LogEntry> lines = w.LogsWith(MarquilGames::daily_log::kBadStoredMoment);
    ASSERT_EQ(lines.size(), 1u);
    // The text is logged in quotes, which keeps the leading space of one of the cases visible.
    EXPECT_NE(lines[0].text.find("\"" + bad + "\""), std::string::npos) << lines[0];
    EXPECT_EQ(Stored(), bad);
    manager->ResetNextRewardTime();
    EXPECT_EQ(Stored(), "-8584292188854775808");
    EXPECT_FALSE(manager->CanRewardNow());
}

// A stored moment has to be a plain decimal number and nothing else, fit in 64 bits, have bit 63
// set and bit 62 clear, and hold ticks up to the end of year 9999. -4611686018427387904 is -2^62,
// which has both bits set. -6067993060854775808 leaves 3155378976000000000 ticks, the first moment
// of year 10000.
INSTANTIATE_TEST_SUITE_P(, DailyRewardBadStore,
                         ::testing::Values("soon", " -8584292188854775808", "-8584292188854775808x",
                                           "639079632000000000",     // ticks without the kind bits
                                           "-4611686018427387904",   // both kind bits set
                                           "-9223372036854775809",   // below the 64-bit range
                                           "-6067993060854775808",   // bit 63 and ticks past 9999
                                           "+1", "12.5"));

TEST(DailyRewardMoment, DecodeReadsBackWhatEncodeWrote) {
    // Covers both ends of the range. Zero ticks encode as -2^63, the lowest 64-bit number, so
    // reading the text must not go through its positive value, which would not fit.
    for (std::int64_t ticks : {std::int64_t{0}, kMarch1Noon, engine::kUnixEpochTicks, engine::kMaxMomentTicks}) {
        const std::int64_t stored = DailyRewardManager::EncodeMoment(ticks);
        EXPECT_LT(stored, 0);
        EXPECT_EQ(DailyRewardManager::DecodeMoment(std::to_string(stored)), ticks);
    }
}

// --- the countdown label and the draw --------------------------------------------------------

struct CountdownCase {
    TimeSpan span;
    const char* text;
};

// The hours are what is left after whole days are taken off: 25 h 1 min is a day, one hour and one
// minute, so the label reads 1:1:0.
TEST(DailyRewardCountdown, ShowsHoursMinutesSecondsWithoutLeadingZeros) {
    const CountdownCase cases[] = {
        {6h - 1s, "5:59:59"},
        {5h + 7min + 3s, "5:7:3"},
        {5h + 59min + 59s + 900ms, "5:59:59"},  // parts of a second are dropped
        {TimeSpan(1), "0:0:0"},
        {25h + 1min, "1:1:0"},  // the hours are the day's, 0 to 23
    };
    for (const CountdownCase& c : cases) EXPECT_EQ(DailyRewardManager::CountdownText(c.span), c.text) << c.text;
}

struct DrawCase {
    int min;
    int max;
    std::set<int> expected;
};

TEST_F(DailyReward, RandomRewardIsTheDrawRoundedDownToFives) {
    const DrawCase cases[] = {
        {50, 100, {50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100}},
        {3, 4, {0}},
        {12, 12, {10}},
    };
    for (const DrawCase& c : cases) {
        manager->minRewardValue = c.min;
        manager->maxRewardValue = c.max;
        std::set<int> seen;
        // 100 comes only from a draw of exactly 100, so the top of the range has to be included.
        // With 51 values drawn evenly, 2000 draws miss one of them with a chance far below one in
        // a billion. Rounding comes after the draw: 3..4 gives 0, and 12..12 gives 10, below the
        // minimum.
        for (int i = 0; i < 2000; ++i) seen.insert(manager->GetRandomReward());
        EXPECT_EQ(seen, c.expected) << c.min << ".." << c.max;
    }
}

TEST_F(DailyReward, LaterCopyRemovesItselfAndTheFirstServes) {
    engine::SceneObject* copy = w.world.CreateObject("DailyRewardManager");
    copy->AddComponent<DailyRewardManager>();
    w.Step();
    EXPECT_EQ(DailyRewardManager::Instance, manager);
    EXPECT_EQ(w.world.FindAllByName("DailyRewardManager").size(), 1u);
}

// --- the reward counter ----------------------------------------------------------------------

class DailyRewardCounter : public ::testing::Test {
protected:
    DailyRewardCounter() {
        engine::SceneObject* soundObject = w.world.CreateObject("SoundManager");
        sound = soundObject->AddComponent<MarquilGames::SoundManager>();
        soundObject->AddComponent<engine::AudioSource>();
        sound->coin.clip = &coinClip;
        sound->rewarded.clip = &rewardedClip;
        coins = w.world.CreateObject("CoinManager")->AddComponent<MarquilGames::CoinManager>();
        engine::SceneObject* counterObject = w.world.CreateObject("RewardedCoins");
        counter = counterObject->AddComponent<MarquilGames::RewardedCoinsController>();
        counter->sunbrust = w.world.CreateObject("Sunburst", counterObject);
        counter->coinTxt = w.world.CreateObject("Count", counterObject)->AddComponent<engine::Text>();
        w.Step();
        // Empties the record of plays, so sounds from the set-up do not turn up in the first
        // Heard.
        w.world.Audio().TakePlays();
    }

    int Balance() { return w.Settings().GetInt(MarquilGames::CoinManager::PPK_COINS); }

    /// What happened since the previous call: each sound with the balance it was heard at.
    std::vector<std::string> Heard() {
        std::vector<std::string> heard;
        for (const engine::PlayRecord& p : w.world.Audio().TakePlays()) {
            // The balance is read now, not when the sound began. The pairing is therefore exact
            // only if Heard is called after each frame; after a longer run all sounds would carry
            // the last balance.
            heard.push_back(p.clip + "@" + std::to_string(Balance()));
        }
        return heard;
    }

    // Declared before the world, so they outlive it.
    engine::AudioClip coinClip{"Sounds/coin", 0.04f};
    engine::AudioClip rewardedClip{"Sounds/rewarded", 1.0f};
    ServicesWorld w;
    MarquilGames::SoundManager* sound = nullptr;
    MarquilGames::CoinManager* coins = nullptr;
    MarquilGames::RewardedCoinsController* counter = nullptr;
};

TEST_F(DailyRewardCounter, CreditsCoinsOneByOneWithASoundEachThenRewardsAndSpinsThreeSeconds) {
    counter->StartReward(3);
    std::vector<std::string> heard = Heard();
    // No frame has passed yet: the first coin is credited and shown inside StartReward.
    EXPECT_EQ(counter->coinTxt->text, "1");
    EXPECT_FALSE(counter->sunbrust->ActiveSelf());
    int frames = 0;
    // Four sounds are due, three coins and the reward. The limit of 60 frames turns a missing
    // sound into a failed check instead of an endless loop.
    while (heard.size() < 4 && frames < 60) {
        w.Step();
        ++frames;
        for (std::string& h : Heard()) heard.push_back(h);
        if (Balance() < 3) {
            EXPECT_FALSE(counter->sunbrust->ActiveSelf());
        }
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"Sounds/coin@1", "Sounds/coin@2", "Sounds/coin@3", "Sounds/rewarded@3"}));
    EXPECT_EQ(counter->coinTxt->text, "3");
    EXPECT_TRUE(counter->sunbrust->ActiveSelf());
    // Three coins 0.05 s apart: the reward sound comes on the frame after 0.15 s.
    EXPECT_NEAR(frames, 9, 1);

    int spinFrames = 0;
    // The counter switches its own object off when the spin is over, and that ends the loop; 180
    // frames are the 3 s.
    while (counter->Object().ActiveSelf() && spinFrames < 400) {
        w.Step();
        ++spinFrames;
    }
    EXPECT_NEAR(spinFrames, 180, 1);
    // 100 degrees a second for 3 s; the summed frame times may need one frame more to reach 3.
    const float turned = counter->sunbrust->GetTransform().LocalEulerAngles().z;
    // 300 degrees is less than a full turn, so the angle has not wrapped and can be compared as it
    // is.
    EXPECT_GE(turned, 299.9f);
    EXPECT_LE(turned, 300.0f + 100.0f * ServicesWorld::kFrame + 0.1f);
    EXPECT_EQ(Balance(), 3);
}

TEST_F(DailyRewardCounter, ZeroCoinsGoStraightToTheRewardSound) {
    counter->StartReward(0);
    // Again without a step: with nothing to count, the reward sound and the sunburst come from
    // StartReward itself.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Sounds/rewarded@0"}));
    EXPECT_TRUE(counter->sunbrust->ActiveSelf());
    EXPECT_EQ(Balance(), 0);
}

TEST_F(DailyRewardCounter, DeactivatingMidCountKeepsExactlyTheCoinsCounted) {
    counter->StartReward(100);
    // Twelve frames are 0.2 s, time for four or five coins out of 100, so the count is surely
    // under way and far from done.
    w.Step(12);
    counter->Object().SetActive(false);
    const int credited = Balance();
    EXPECT_GT(credited, 1);
    EXPECT_LT(credited, 100);
    EXPECT_EQ(counter->coinTxt->text, std::to_string(credited));
    // Two more seconds would bring about forty coins if the count were still running.
    w.Step(120);
    EXPECT_EQ(Balance(), credited);
    EXPECT_EQ(coins->Coins(), credited);
}

}  // namespace
}  // namespace hop::testing
