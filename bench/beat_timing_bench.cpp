// Beat mode's timing: a 120 s run of the song's clock, the expert bot playing (missing on
// purpose every 60 landings, and going on through a continue after each death), at 60 frames a second, at 30, and with a 100 ms stall
// every 3 s; the sound device simulated, following real time as a device does. Every landing
// is timed against the song's own beats (its tempo from its first sample); the run fails if
// one is more than 5 ms off. "late" is how long after the beat the frame that landed it came:
// a frame shows the landing no sooner than it is drawn.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/beat_timing.h"

namespace {

using hop::app::BeatTimingOptions;
using hop::app::BeatTimingResult;

constexpr double kToleranceMs = 5;

void Report(benchmark::State& state, const char* name, const BeatTimingResult& r) {
    state.counters["landings"] = static_cast<double>(r.landings.size());
    state.counters["continues"] = r.continues;
    state.counters["worst_ms"] = r.WorstOffsetMs();
    state.counters["mean_ms"] = r.MeanOffsetMs();
    state.counters["worst_late_ms"] = r.WorstLateMs();
    state.counters["mean_late_ms"] = r.MeanLateMs();
    std::printf("beat timing %-28s %4zu landings over %.1f s, %d continues: offset worst %.4f ms mean %.4f ms; "
                "landing frame late worst %.1f ms mean %.1f ms\n",
                name, r.landings.size(), r.songSeconds, r.continues, r.WorstOffsetMs(),
                r.MeanOffsetMs(), r.WorstLateMs(), r.MeanLateMs());
    if (r.landings.empty()) state.SkipWithError("no landing");
    if (r.WorstOffsetMs() > kToleranceMs) state.SkipWithError("a landing more than 5 ms off its beat");
}

// The frame-locked hop over the same run, for comparison: how far its landings fall from the
// song's beats (nothing holds them to a beat; the figure is what beat mode fixes).
void BM_FrameLockedTiming(benchmark::State& state, BeatTimingOptions options) {
    options.beatMode = false;
    BeatTimingResult r;
    for (auto _ : state) r = hop::app::RunBeatTiming(options);
    state.counters["landings"] = static_cast<double>(r.landings.size());
    state.counters["worst_ms"] = r.WorstOffsetMs();
    state.counters["mean_ms"] = r.MeanOffsetMs();
    std::printf("frame-locked hop, same run: %zu landings, offset from the nearest beat worst %.1f ms mean %.1f ms\n",
                r.landings.size(), r.WorstOffsetMs(), r.MeanOffsetMs());
}

void BM_BeatTiming(benchmark::State& state, const char* name, BeatTimingOptions options) {
    BeatTimingResult result;
    for (auto _ : state) result = hop::app::RunBeatTiming(options);
    Report(state, name, result);
}

BeatTimingOptions At(double fps, double stallEvery = 0) {
    BeatTimingOptions o;
    o.song = 1;  // 128 bpm, 105 s: the run goes through the song's loop
    o.frames.seconds = 1.0 / fps;
    o.frames.stallEvery = stallEvery;
    o.frames.stallSeconds = 0.1;
    o.missAfterLandings = 60;  // and a continue now and then, as after a rewarded video
    return o;
}

BENCHMARK_CAPTURE(BM_BeatTiming, fps60, "at 60 fps", At(60))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BeatTiming, fps30, "at 30 fps", At(30))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameLockedTiming, fps60, At(60))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BeatTiming, fps60_stall100ms_every3s, "60 fps, 100 ms stall every 3 s", At(60, 3))->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
