#pragma once
#include <vector>

#include "engine/audio/beat_tracker.h"

namespace hop {

/// Where the beats of the song that plays fall, on the song's clock (seconds since it
/// started, counting on through its repetitions): one pass's beat times, repeated every
/// pass. A steady tempo and an imported song's list of beats make the same kind of grid.
/// Beats are numbered from the song's start on: beat n of a grid of k beats a pass is beat
/// n % k of pass n / k.
class BeatGrid {
public:
    BeatGrid() = default;
    /// The beats found in a song, or where none are listed, a beat every 60 / bpm seconds
    /// from its first sample on, in a pass of `passSeconds`. Beats outside the pass or out of
    /// order are left out; empty when none is left.
    static BeatGrid Of(const engine::BeatAnalysis& song, double passSeconds);

    bool Empty() const { return beats_.empty(); }
    long BeatsPerPass() const { return static_cast<long>(beats_.size()); }
    double PassSeconds() const { return pass_; }
    /// The time of beat n (n >= 0).
    double BeatTime(long n) const;
    /// The first beat at or after `time`.
    long FirstBeatFrom(double time) const;
    /// Seconds from beat n to the next one.
    double Interval(long n) const { return BeatTime(n + 1) - BeatTime(n); }

private:
    std::vector<double> beats_;
    double pass_ = 0;
};

/// The song's position as the hops read it: the device's report, which never goes back
/// while the song plays on (a report a hair behind the last, as a device's offset can be
/// after a resume, holds the clock where it was), except when it is well behind: the song
/// started again.
class SongClock {
public:
    static constexpr double kRestartSeconds = 0.25;

    /// The position this frame, from the device's `reported` position.
    double Follow(double reported);
    double Now() const { return now_; }

private:
    double now_ = 0;
    bool started_ = false;
};

}  // namespace hop
