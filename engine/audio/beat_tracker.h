#pragma once
#include <memory>
#include <span>
#include <vector>

namespace engine {

/// What the tracker found in a song: its tempo and where each beat falls, in seconds from the
/// song's first sample, rising. Empty beats mean none were found (silence, noise, too short).
struct BeatAnalysis {
    double bpm = 0;
    std::vector<double> beats;
};

/// Finds a song's tempo and beats from its samples. It is fed a slice at a time, and finishes
/// a step at a time, so the work can be spread over frames or run on a worker: Feed costs
/// what the slice lasts, and the finishing steps do the rest (a few milliseconds a minute of
/// audio). The same samples, in any slicing of either, give the same analysis. It keeps two
/// floats per 5.8 ms of audio, never the audio.
/// Tempos are looked for between 60 and 200 bpm, most likely near 120. It finds nothing in
/// under 4 seconds, in silence or noise, or at sample rates under 8 kHz.
class BeatTracker {
public:
    explicit BeatTracker(int sampleRate);
    ~BeatTracker();
    BeatTracker(BeatTracker&&) noexcept;
    BeatTracker& operator=(BeatTracker&&) noexcept;

    /// Mono samples, any number at a time.
    void Feed(std::span<const float> mono);
    /// Analyses everything fed so far, about `budget` units of work a call (at least one; a
    /// unit is about a nanosecond here, and a minute of audio takes ~1.6 million); false once it
    /// is done. No Feed from the first call until TakeResult.
    bool FinishStep(long budget);
    /// How far the finishing steps have gone, 0 to 1.
    double FinishProgress() const;
    /// The analysis, once FinishStep has said it is done (empty before). Leaves the tracker empty.
    BeatAnalysis TakeResult();
    /// All the finishing steps at once, and the analysis.
    BeatAnalysis Finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

/// Of the reference beats, how many the estimate found within `tolerance` seconds (each
/// estimate matching at most one reference, as many matched as can be): F = 2PR / (P + R).
/// 1 is perfect; no beats on either side is perfect too, and beats on one side only score 0.
double BeatFMeasure(std::span<const double> estimate, std::span<const double> reference, double tolerance = 0.07);

}  // namespace engine
