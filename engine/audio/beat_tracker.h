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

/// Finds a song's tempo and beats from its samples. It is fed a slice at a time, so the work
/// can be spread over frames or run on a worker: Feed costs what the slice lasts, and Finish
/// does the rest (a few milliseconds a minute of audio). The same samples, in any slicing,
/// give the same analysis.
class BeatTracker {
public:
    explicit BeatTracker(int sampleRate);
    ~BeatTracker();
    BeatTracker(BeatTracker&&) noexcept;
    BeatTracker& operator=(BeatTracker&&) noexcept;

    /// Mono samples, any number at a time.
    void Feed(std::span<const float> mono);
    /// The analysis of everything fed so far. Leaves the tracker empty.
    BeatAnalysis Finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

/// Of the reference beats, how many the estimate found within `tolerance` seconds (each
/// estimate matching at most one reference): F = 2PR / (P + R). 1 is perfect.
double BeatFMeasure(std::span<const double> estimate, std::span<const double> reference, double tolerance = 0.07);

}  // namespace engine
