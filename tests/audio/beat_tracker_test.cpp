/*
 * Checks a beat tracker and its F-measure against signals whose right answer is known beforehand.
 * Click times are worked out first, a sound is built from them, and the beats found are scored
 * against those same times. For slicing, reuse and broken samples two runs are compared with each
 * other instead. Samples go in through Feed, and the analysis comes out either from one Finish or
 * from FinishStep, repeated until it returns false, followed by TakeResult.
 */
#include "engine/audio/beat_tracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace hop::testing {
namespace {

// The track opens with silence, so a tracker that simply counted beats from time zero would miss
// the clicks.
constexpr double kFirstClick = 0.3;

/// Beats from kFirstClick on, the tempo going evenly from `fromBpm` to `toBpm` over the whole.
std::vector<double> ClickTimes(double seconds, double fromBpm, double toBpm) {
    std::vector<double> times;
    // Each gap is set by the tempo at the click that opens it. Going from 114 to 126 over 60 s,
    // the tempo at 0.3 s is 114 + 12 * 0.3 / 60 = 114.06, so the next click comes about 0.526 s
    // later. With equal tempos the gap is a constant 60 / bpm.
    for (double t = kFirstClick; t < seconds; t += 60.0 / (fromBpm + (toBpm - fromBpm) * t / seconds)) times.push_back(t);
    return times;
}

/// A click (a 1.5 kHz ping dying away in a few ms) at each of `times`.
std::vector<float> ClickTrack(int rate, const std::vector<double>& times, double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(rate * seconds));
    // After 30 ms the envelope is down to exp(-6), about 0.0025, so cutting the ping off there
    // leaves no second edge to be taken for an onset.
    const auto ring = static_cast<std::size_t>(0.03 * rate);
    for (double t : times) {
        // Rounding to the nearest sample keeps a click within half a sample of its stated time,
        // far inside the 5 ms the tests allow.
        const auto start = static_cast<std::size_t>(std::lround(t * rate));
        // The second condition cuts short a click that starts just before the end of the track.
        for (std::size_t i = 0; i < ring && start + i < samples.size(); ++i) {
            const double u = static_cast<double>(i) / rate;
            samples[start + i] += static_cast<float>(0.8 * std::sin(2 * std::numbers::pi * 1500 * u) * std::exp(-u / 0.005));
        }
    }
    return samples;
}

// Steady tempo is the drifting case with both ends equal, so the tests can call ClickTimes with
// the same numbers and get exactly the times used here.
std::vector<float> ClickTrack(int rate, double bpm, double seconds) {
    return ClickTrack(rate, ClickTimes(seconds, bpm, bpm), seconds);
}

// The fixed seed makes the noise repeat from run to run, so a failure can be reproduced.
std::vector<float> WhiteNoise(std::size_t count, float deviation, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> noise(0.0f, deviation);
    std::vector<float> samples(count);
    for (float& x : samples) x = noise(rng);
    return samples;
}

/// Fed in slices of `slices` (repeated), and finished `finishBudget` at a time.
engine::BeatAnalysis TrackInSlices(int rate, const std::vector<float>& samples, const std::vector<std::size_t>& slices,
                                   long finishBudget) {
    engine::BeatTracker tracker(rate);
    std::size_t at = 0;
    // Slice lengths are taken in turn and start over: {3, 127, 129, 1, 4097} cuts at 3, 130, 259,
    // 260 and 4357, then 3 samples again. The last slice is cut to what is left. `slices` must not
    // be empty and needs a length above zero, or the loop would not end. With no samples Feed
    // isn't called at all.
    for (std::size_t k = 0; at < samples.size(); ++k) {
        const std::size_t n = std::min(samples.size() - at, slices[k % slices.size()]);
        tracker.Feed(std::span<const float>(samples).subspan(at, n));
        at += n;
    }
    // The work is done in the condition itself; the result is taken only once a step reports that
    // nothing is left to do.
    while (tracker.FinishStep(finishBudget)) {
    }
    return tracker.TakeResult();
}

// The plain path, one Feed and one Finish, which also serves as the yardstick for the sliced runs.
engine::BeatAnalysis Track(int rate, const std::vector<float>& samples) {
    engine::BeatTracker tracker(rate);
    tracker.Feed(samples);
    return tracker.Finish();
}

struct ClickCase {
    friend void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.bpm << " bpm at " << c.rate << " Hz"; }
    int rate;
    double bpm;
};

class BeatTrackerClicks : public ::testing::TestWithParam<ClickCase> {};

// Score and count together rule out missed beats, extra beats and beats more than 5 ms off.
TEST_P(BeatTrackerClicks, FindsEveryClickWithinFiveMillisecondsAtItsTempo) {
    const ClickCase c = GetParam();
    constexpr double kSeconds = 30;
    const engine::BeatAnalysis found = Track(c.rate, ClickTrack(c.rate, c.bpm, kSeconds));
    const std::vector<double> clicks = ClickTimes(kSeconds, c.bpm, c.bpm);
    // Half a percent is 0.6 bpm at 120, so an answer of 60 or 240 fails by a wide margin.
    EXPECT_NEAR(found.bpm, c.bpm, 0.005 * c.bpm);  // not half, not double
    EXPECT_EQ(found.beats.size(), clicks.size());
    EXPECT_DOUBLE_EQ(engine::BeatFMeasure(found.beats, clicks, 0.005), 1.0);
}

INSTANTIATE_TEST_SUITE_P(BeatTracker, BeatTrackerClicks,
                         ::testing::Values(ClickCase{44100, 62}, ClickCase{44100, 90}, ClickCase{44100, 120},
                                           ClickCase{44100, 150}, ClickCase{44100, 195}, ClickCase{48000, 75},
                                           ClickCase{48000, 133}, ClickCase{48000, 175}, ClickCase{22050, 100}),
                         [](const ::testing::TestParamInfo<ClickCase>& param) {
                             // Test names may hold only letters, digits and underscores, hence
                             // "44100Hz62bpm". The cast drops any fraction, so two cases at one
                             // rate with the same whole bpm would clash.
                             return std::to_string(param.param.rate) + "Hz" + std::to_string(static_cast<int>(param.param.bpm)) + "bpm";
                         });

struct DriftCase {
    friend void PrintTo(const DriftCase& c, std::ostream* out) { *out << c.fromBpm << " to " << c.toBpm << " bpm"; }
    int rate;
    double fromBpm, toBpm;
};

class BeatTrackerDrift : public ::testing::TestWithParam<DriftCase> {};

// A band that plays without a click track drifts: the beats follow it, click for click.
TEST_P(BeatTrackerDrift, FollowsATempoThatDriftsOverAMinute) {
    const DriftCase c = GetParam();
    constexpr double kSeconds = 60;
    // One list serves as both the source of the sound and the truth; the times depend on the
    // length too, so both must use kSeconds.
    const std::vector<double> clicks = ClickTimes(kSeconds, c.fromBpm, c.toBpm);
    const engine::BeatAnalysis found = Track(c.rate, ClickTrack(c.rate, clicks, kSeconds));
    // The expected tempo is the average over the track: the number of gaps, one fewer than the
    // clicks, divided by the time from first click to last. It needs at least two clicks.
    EXPECT_NEAR(found.bpm, 60.0 * static_cast<double>(clicks.size() - 1) / (clicks.back() - clicks.front()), 0.5);
    EXPECT_DOUBLE_EQ(engine::BeatFMeasure(found.beats, clicks, 0.005), 1.0);
}

INSTANTIATE_TEST_SUITE_P(BeatTracker, BeatTrackerDrift,
                         ::testing::Values(DriftCase{44100, 114, 126}, DriftCase{48000, 96, 91}, DriftCase{44100, 150, 160}),
                         [](const ::testing::TestParamInfo<DriftCase>& param) {
                             return std::to_string(static_cast<int>(param.param.fromBpm)) + "To" +
                                    std::to_string(static_cast<int>(param.param.toBpm)) + "bpm";
                         });

// Clicks under noise, so that every spectrum has something in it.
std::vector<float> NoisyClicks(int rate) {
    // Twelve seconds at 128 bpm hold 25 clicks, from 0.3 s to 11.55 s.
    std::vector<float> samples = ClickTrack(rate, 128, 12);
    const std::vector<float> noise = WhiteNoise(samples.size(), 0.05f, 7);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] += noise[i];
    return samples;
}

struct SlicingCase {
    friend void PrintTo(const SlicingCase& c, std::ostream* out) { *out << c.name; }
    std::string name;
    int rate;
    std::vector<std::size_t> slices;  // lengths, repeated
    // The default is so large that a case which doesn't set it puts no practical limit on a step.
    long finishBudget = std::numeric_limits<long>::max();
};

class BeatTrackerSlicing : public ::testing::TestWithParam<SlicingCase> {};

TEST_P(BeatTrackerSlicing, GivesWhatOneFeedOfEverythingAndOneFinishGive) {
    const SlicingCase& c = GetParam();
    const std::vector<float> samples = NoisyClicks(c.rate);
    const engine::BeatAnalysis whole = Track(c.rate, samples);
    // Without this, two empty results would compare equal and the test would prove nothing.
    ASSERT_FALSE(whole.beats.empty());
    const engine::BeatAnalysis sliced = TrackInSlices(c.rate, samples, c.slices, c.finishBudget);
    // Compared exactly, not within a tolerance: how the input or the finishing is cut up must not
    // change even the last bit.
    EXPECT_EQ(sliced.bpm, whole.bpm);
    EXPECT_EQ(sliced.beats, whole.beats);
}

// The first four cases vary only the feeding; the last three also limit each finishing step, down
// to a budget of 1.
INSTANTIATE_TEST_SUITE_P(BeatTracker, BeatTrackerSlicing,
                         ::testing::Values(SlicingCase{"OneSampleAtATime", 44100, {1}},
                                           SlicingCase{"OddSlices", 44100, {3, 127, 129, 1, 4097}},
                                           SlicingCase{"AudioCallbackSized", 48000, {512, 1024}},
                                           SlicingCase{"WholeSecondsAtAnOddRate", 22050, {22050}},
                                           SlicingCase{"FinishedOneUnitAtATime", 44100, {4096}, 1},
                                           SlicingCase{"FinishedInOddSteps", 48000, {4096}, 997},
                                           SlicingCase{"FinishedAsABrowserStepWould", 44100, {22050}, 22050 * 24}),
                         [](const ::testing::TestParamInfo<SlicingCase>& param) { return param.param.name; });

// A second song through the same tracker must come out as the first did, with no samples or state
// carried over. The third Finish has had nothing fed to it and so must find nothing.
TEST(BeatTracker, FinishLeavesItEmptyForTheNextSong) {
    const std::vector<float> samples = NoisyClicks(44100);
    engine::BeatTracker tracker(44100);
    tracker.Feed(samples);
    const engine::BeatAnalysis first = tracker.Finish();
    tracker.Feed(samples);
    const engine::BeatAnalysis second = tracker.Finish();
    EXPECT_EQ(second.beats, first.beats);
    EXPECT_TRUE(tracker.Finish().beats.empty());
}

struct NothingCase {
    friend void PrintTo(const NothingCase& c, std::ostream* out) { *out << c.name; }
    std::string name;
    int rate;
    std::vector<float> samples;
};

class BeatTrackerNothing : public ::testing::TestWithParam<NothingCase> {};

TEST_P(BeatTrackerNothing, FindsNoBeatsAndNoTempo) {
    const NothingCase& c = GetParam();
    const engine::BeatAnalysis found = Track(c.rate, c.samples);
    EXPECT_TRUE(found.beats.empty());
    EXPECT_EQ(found.bpm, 0.0);
    // The stepwise path has to cope with empty and unusable input too, and its loop has to come to
    // an end.
    EXPECT_TRUE(TrackInSlices(c.rate, c.samples, {4096}, 1).beats.empty());
}

// Two seconds at 120 bpm hold four clear clicks, at 0.3, 0.8, 1.3 and 1.8 s, yet count as too
// short. The two rate cases carry ten seconds of clicks, so it is the rate given to the tracker
// that must make it find nothing.
INSTANTIATE_TEST_SUITE_P(BeatTracker, BeatTrackerNothing,
                         ::testing::Values(NothingCase{"NoSamples", 44100, {}},
                                           NothingCase{"OneSample", 44100, {0.5f}},
                                           NothingCase{"TwoSecondsOfClicks", 44100, ClickTrack(44100, 120, 2)},
                                           NothingCase{"HalfAMinuteOfSilence", 44100, std::vector<float>(44100 * 30)},
                                           NothingCase{"HalfAMinuteOfWhiteNoise", 48000, WhiteNoise(48000 * 30, 0.2f, 11)},
                                           NothingCase{"NoSampleRate", 0, ClickTrack(8000, 120, 10)},
                                           NothingCase{"TooLowASampleRate", 2000, ClickTrack(2000, 120, 10)}),
                         [](const ::testing::TestParamInfo<NothingCase>& param) { return param.param.name; });

TEST(BeatTracker, CountsSamplesThatAreNotNumbersAsSilence) {
    std::vector<float> broken = ClickTrack(22050, 120, 20);
    std::vector<float> zeroed = broken;
    // Stopping at i + 1 keeps the pair inside the track. The 441,000 samples get 88 pairs, the
    // last at 436,000.
    for (std::size_t i = 1000; i + 1 < broken.size(); i += 5000) {
        broken[i] = std::numeric_limits<float>::quiet_NaN();
        broken[i + 1] = -std::numeric_limits<float>::infinity();
        zeroed[i] = zeroed[i + 1] = 0.0f;
    }
    const engine::BeatAnalysis found = Track(22050, broken);
    // Beats must survive the bad samples; otherwise the comparison below could pass on two empty
    // lists.
    EXPECT_FALSE(found.beats.empty());
    EXPECT_EQ(found.beats, Track(22050, zeroed).beats);
}

struct FMeasureCase {
    friend void PrintTo(const FMeasureCase& c, std::ostream* out) { *out << c.name; }
    std::string name;
    std::vector<double> estimate;
    std::vector<double> reference;
    // Twice the matches over the estimates and references together: 3 matches among 5 estimates
    // and 3 references give 6 / 8 = 0.75.
    double f;
};

class BeatFMeasureOf : public ::testing::TestWithParam<FMeasureCase> {};

// No tolerance is passed, so this also pins the default.
TEST_P(BeatFMeasureOf, CountsOneToOneMatchesWithin70Milliseconds) {
    const FMeasureCase& c = GetParam();
    EXPECT_NEAR(engine::BeatFMeasure(c.estimate, c.reference), c.f, 1e-12);
}

// The early case is off by 60 ms and the late one by 80 ms, one on each side of the limit. In the
// chained case 1.03 lies nearer to 1.0 than to 1.08, but taking 1.0 would leave 0.95 unmatched.
// Two empty lists count as full agreement, where the formula alone would give 0 / 0.
INSTANTIATE_TEST_SUITE_P(
    BeatFMeasure, BeatFMeasureOf,
    ::testing::Values(FMeasureCase{"Perfect", {0.5, 1.0, 1.5, 2.0}, {0.5, 1.0, 1.5, 2.0}, 1.0},
                      FMeasureCase{"EarlyWithinTolerance", {0.44, 0.94, 1.44}, {0.5, 1.0, 1.5}, 1.0},
                      FMeasureCase{"LateBeyondTolerance", {0.58, 1.08, 1.58}, {0.5, 1.0, 1.5}, 0.0},
                      FMeasureCase{"OffBeats", {0.75, 1.25, 1.75}, {0.5, 1.0, 1.5, 2.0}, 0.0},
                      FMeasureCase{"ExtraBeatsBetween", {0.5, 0.75, 1.0, 1.25, 1.5}, {0.5, 1.0, 1.5}, 2.0 * 3 / 8},
                      FMeasureCase{"MissingBeat", {0.5, 1.5}, {0.5, 1.0, 1.5}, 2.0 * 2 / 5},
                      FMeasureCase{"TwoEstimatesNearOneBeat", {0.98, 1.02}, {1.0}, 2.0 * 1 / 3},
                      // Pairing each estimate with its nearest beat would give 1.0 the beat at 1.04
                      // and leave 1.06 without one.
                      FMeasureCase{"NearestFirstWouldLoseOne", {1.0, 1.06}, {0.94, 1.04}, 1.0},
                      FMeasureCase{"ChainedNeighbours", {0.95, 1.03, 1.11}, {1.0, 1.08, 1.16}, 1.0},
                      FMeasureCase{"Unsorted", {1.5, 0.5, 1.0}, {1.0, 1.5, 0.5}, 1.0},
                      FMeasureCase{"NoEstimate", {}, {0.5, 1.0}, 0.0},
                      FMeasureCase{"NoReference", {0.5, 1.0}, {}, 0.0},
                      FMeasureCase{"NeitherHasBeats", {}, {}, 1.0}),
    [](const ::testing::TestParamInfo<FMeasureCase>& param) { return param.param.name; });

}  // namespace
}  // namespace hop::testing
