#pragma once
#include <cstdint>
#include <vector>

namespace hop::app {

/// How the frames of a timed run come: at a steady rate, unevenly, with stalls. Through the
/// engine's frame driver, as the desktop and the browser run (fixed 1/60 s steps; a stall's
/// time past what the driver catches up is let go, while the song plays on), or one world
/// step a frame at the frame's own time, as the scenario runner does.
struct FramePattern {
    double seconds = 1.0 / 60;  ///< a frame's time
    double unevenBy = 0;        ///< frames vary by up to this much either way (deterministically)
    double stallEvery = 0;      ///< seconds between stalls (0: none)
    double stallSeconds = 0.1;  ///< how long a stalled frame lasts
    bool frameDriver = true;
};

struct BeatTimingOptions {
    int song = 0;
    double seconds = 120;  ///< of the song's clock
    FramePattern frames;
    double deviceRate = 1;        ///< the sound device's clock against the frames' (a skew)
    double deviceReportStep = 0;  ///< the device reports whole steps of this (0: exactly)
    /// Off, the frame-locked hop: its landings are timed by the frames that landed them.
    bool beatMode = true;
    /// The ball misses on purpose after this many landings (0: never), and the run goes on
    /// through a continue, as after a rewarded video.
    int missAfterLandings = 0;
    std::uint64_t seed = 1;
};

/// One landing: the beat time the hop came down on, the nearest beat of the song by its
/// tempo, and in the frame that landed it where the song really was and where the game's
/// clock of it stood.
struct TimedLanding {
    double beatTime = 0;
    double songBeat = 0;
    double songAtLanding = 0;
    double clockAtLanding = 0;
    /// When the ball came down on the song's own time: the hop ends at its beat on the
    /// game's clock of the song, which is off the song by what the clock is off.
    double LandedAt() const { return beatTime + (songAtLanding - clockAtLanding); }
};

struct BeatTimingResult {
    std::vector<TimedLanding> landings;
    int continues = 0;
    int deaths = 0;
    double songSeconds = 0;  ///< the song's clock at the end
    /// |when it came down - the nearest beat of the song|, worst and mean, in milliseconds.
    double WorstOffsetMs() const;
    double MeanOffsetMs() const;
    /// How long after its beat the frame that landed a hop came, worst and mean.
    double WorstLateMs() const;
    double MeanLateMs() const;
};

/// Plays a run of built-in song `song` with the expert bot (and a continue after each
/// death) for `seconds` of the song, the sound device simulated, and times every landing
/// against the song's beats, which its tempo gives independently of the game.
BeatTimingResult RunBeatTiming(const BeatTimingOptions& options);

}  // namespace hop::app
