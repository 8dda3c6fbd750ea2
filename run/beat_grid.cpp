#include "run/beat_grid.h"

#include <algorithm>
#include <cmath>

namespace hop {

BeatGrid BeatGrid::Of(const engine::BeatAnalysis& song, double passSeconds) {
    BeatGrid grid;
    if (!(passSeconds > 0)) return grid;
    auto keep = [&](double t) {
        if (t >= 0 && t < passSeconds && (grid.beats_.empty() || t > grid.beats_.back())) grid.beats_.push_back(t);
    };
    if (!song.beats.empty()) {
        for (double t : song.beats) keep(t);
    } else if (song.bpm > 0) {
        // Counted, not summed, so the last beat of a long song is where the tempo puts it.
        for (long k = 0; static_cast<double>(k) * 60.0 / song.bpm < passSeconds - 1e-9; ++k) {
            keep(static_cast<double>(k) * 60.0 / song.bpm);
        }
    }
    grid.pass_ = grid.beats_.empty() ? 0 : passSeconds;
    return grid;
}

double BeatGrid::BeatTime(long n) const {
    if (beats_.empty()) return 0;
    const long k = BeatsPerPass();
    n = std::max(0L, n);
    return static_cast<double>(n / k) * pass_ + beats_[static_cast<std::size_t>(n % k)];
}

long BeatGrid::FirstBeatFrom(double time) const {
    if (beats_.empty()) return 0;
    if (time <= beats_.front()) return 0;
    const long pass = static_cast<long>(std::floor(time / pass_));
    const double within = time - static_cast<double>(pass) * pass_;
    const auto at = std::lower_bound(beats_.begin(), beats_.end(), within);
    const long n = pass * BeatsPerPass() + static_cast<long>(at - beats_.begin());
    // Rounding at a pass's edge can leave the answer a beat early: the time decides.
    return BeatTime(n) < time ? n + 1 : n;
}

double SongClock::Follow(double reported) {
    if (!started_ || reported < now_ - kRestartSeconds) {
        started_ = true;
        now_ = reported;
        return now_;
    }
    now_ = std::max(now_, reported);
    return now_;
}

}  // namespace hop
