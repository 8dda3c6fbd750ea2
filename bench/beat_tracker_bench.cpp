// How well and how fast the beat tracker finds the beats of the built-in songs, whose
// beats are known exactly: the synthesiser puts beat k of a song at k * 60 / bpm seconds.
// Where Debian's aubio is installed, its tempo tracker runs on the same input beside ours.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/thread_cpu.h"
#include "content/song_catalogue.h"
#include "content/synth/song.h"
#include "content/synth/song_peaks.h"
#include "engine/audio/beat_tracker.h"

#if HOP_HAVE_AUBIO
#include <aubio/aubio.h>
#endif

namespace {

using hop::content::SongInfo;
using hop::content::Songs;

// The songs are made at half the game's rate: making all 38 at 44.1 kHz takes most of a
// minute of CPU. The tracker reduces 44.1 and 48 kHz to about this rate before it looks,
// and BM_BeatTrackerMinute checks those rates on a minute each.
constexpr int kSongRate = 22050;
constexpr double kTolerance = 0.07;
constexpr double kNoiseSnrDb = 10;
constexpr int kSlice = 4096;  // what a caller might hand over at a time

std::vector<double> ReferenceBeats(const SongInfo& song) {
    std::vector<double> beats;
    for (int k = 0; k < song.bars * 4; ++k) beats.push_back(k * 60.0 / song.bpm);
    return beats;
}

std::vector<float> Mono(const std::vector<float>& stereo) {
    std::vector<float> mono(stereo.size() / 2);
    for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
    return mono;
}

/// White noise at `snrDb` below the signal's mean power, from a fixed seed.
void AddNoise(std::vector<float>& signal, double snrDb, std::uint32_t seed) {
    double power = 0;
    for (float x : signal) power += double{x} * x;
    power /= static_cast<double>(std::max<std::size_t>(1, signal.size()));
    std::mt19937 rng(seed);
    std::normal_distribution<float> noise(0.0f, static_cast<float>(std::sqrt(power * std::pow(10.0, -snrDb / 10))));
    for (float& x : signal) x += noise(rng);
}

/// The CPU time this thread has used: the analyses are timed on threads that share the machine.
double ThreadSeconds() { return hop::bench::ThreadCpuMs() / 1e3; }

engine::BeatAnalysis TrackWithOurs(const std::vector<float>& mono, int rate) {
    engine::BeatTracker tracker(rate);
    for (std::size_t at = 0; at < mono.size(); at += kSlice) {
        tracker.Feed(std::span<const float>(mono).subspan(at, std::min<std::size_t>(kSlice, mono.size() - at)));
    }
    return tracker.Finish();
}

enum Tracker { kOurs, kAubio };

#if HOP_HAVE_AUBIO
/// aubio's tempo tracker with its own defaults (a 1024-sample window, 512 between looks). It
/// follows the song as it plays, so its first beats come before it has found the tempo.
engine::BeatAnalysis TrackWithAubio(const std::vector<float>& mono, int rate) {
    constexpr uint_t kWindow = 1024, kHop = 512;
    aubio_tempo_t* tempo = new_aubio_tempo("default", kWindow, kHop, static_cast<uint_t>(rate));
    fvec_t* in = new_fvec(kHop);
    fvec_t* out = new_fvec(1);
    engine::BeatAnalysis analysis;
    for (std::size_t at = 0; at + kHop <= mono.size(); at += kHop) {
        std::copy_n(mono.begin() + static_cast<std::ptrdiff_t>(at), kHop, in->data);
        aubio_tempo_do(tempo, in, out);
        if (out->data[0] != 0) analysis.beats.push_back(static_cast<double>(aubio_tempo_get_last_s(tempo)));
    }
    analysis.bpm = static_cast<double>(aubio_tempo_get_bpm(tempo));
    del_fvec(out);
    del_fvec(in);
    del_aubio_tempo(tempo);
    return analysis;
}
#endif

engine::BeatAnalysis Track(Tracker tracker, const std::vector<float>& mono, int rate) {
#if HOP_HAVE_AUBIO
    if (tracker == kAubio) return TrackWithAubio(mono, rate);
#endif
    (void)tracker;
    return TrackWithOurs(mono, rate);
}

std::string TrackerName(benchmark::State& state) { return state.range(0) == kAubio ? "aubio" : "ours"; }

/// Ours, and aubio where it is installed.
void EachTracker(benchmark::internal::Benchmark* b) {
    b->ArgName("tracker")->Arg(kOurs);
#if HOP_HAVE_AUBIO
    b->Arg(kAubio);
#endif
}

struct SongResult {
    double clean = 0, noisy = 0;
    double trackSeconds = 0;  // both analyses
    double audioSeconds = 0;
};

// The F-measure (within 70 ms) on every song, clean and with white noise at 10 dB SNR.
// The songs are made and tracked on several threads; each analysis is timed on its own, in
// its thread's CPU time (ms_per_audio_min, at 22.05 kHz).
void BM_BeatTrackerSongs(benchmark::State& state) {
    const auto tracker = static_cast<Tracker>(state.range(0));
    std::vector<SongResult> results(Songs().size());
    for (auto _ : state) {
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            for (std::size_t i = next++; i < results.size(); i = next++) {
                const SongInfo& song = Songs()[i];
                std::vector<float> mono = Mono(hop::synth::RenderSong(song, static_cast<std::uint32_t>(i), kSongRate));
                const std::vector<double> reference = ReferenceBeats(song);
                SongResult& r = results[i];
                r.audioSeconds = 2.0 * static_cast<double>(mono.size()) / kSongRate;
                double start = ThreadSeconds();
                const engine::BeatAnalysis clean = Track(tracker, mono, kSongRate);
                r.trackSeconds = ThreadSeconds() - start;
                AddNoise(mono, kNoiseSnrDb, 1000u + static_cast<std::uint32_t>(i));
                start = ThreadSeconds();
                const engine::BeatAnalysis noisy = Track(tracker, mono, kSongRate);
                r.trackSeconds += ThreadSeconds() - start;
                r.clean = engine::BeatFMeasure(clean.beats, reference, kTolerance);
                r.noisy = engine::BeatFMeasure(noisy.beats, reference, kTolerance);
            }
        };
        std::vector<std::thread> threads;
        const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
        for (unsigned t = 0; t < count; ++t) threads.emplace_back(work);
        for (std::thread& t : threads) t.join();
    }
    double clean = 0, noisy = 0, trackSeconds = 0, audioSeconds = 0;
    std::size_t worstClean = 0, worstNoisy = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const SongResult& r = results[i];
        clean += r.clean;
        noisy += r.noisy;
        trackSeconds += r.trackSeconds;
        audioSeconds += r.audioSeconds;
        if (r.clean < results[worstClean].clean) worstClean = i;
        if (r.noisy < results[worstNoisy].noisy) worstNoisy = i;
    }
    const auto n = static_cast<double>(results.size());
    state.counters["F_clean"] = clean / n;
    state.counters["F_clean_worst"] = results[worstClean].clean;
    state.counters["F_noisy"] = noisy / n;
    state.counters["F_noisy_worst"] = results[worstNoisy].noisy;
    state.counters["ms_per_audio_min"] = 1000.0 * trackSeconds / (audioSeconds / 60.0);
    state.SetLabel(TrackerName(state) + "; worst clean: " + std::string(Songs()[worstClean].title) + ", worst noisy: " +
                   std::string(Songs()[worstNoisy].title) + " (songs at 22.05 kHz)");
}
BENCHMARK(BM_BeatTrackerSongs)->Apply(EachTracker)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A minute of a song at the rates imported files come in, fed a slice at a time: the time
// per iteration is the analysis time per minute of audio (one core). F is that minute's.
void BM_BeatTrackerMinute(benchmark::State& state) {
    const auto tracker = static_cast<Tracker>(state.range(0));
    const int rate = static_cast<int>(state.range(1));
    const int index = 1;
    const SongInfo& song = Songs()[index];
    hop::synth::SongStream stream(song, static_cast<std::uint32_t>(index), rate, hop::synth::SongPeak(index));
    std::vector<float> stereo(static_cast<std::size_t>(rate) * 60 * 2);
    stream.Read(stereo);
    const std::vector<float> mono = Mono(stereo);
    engine::BeatAnalysis analysis;
    for (auto _ : state) {
        analysis = Track(tracker, mono, rate);
        benchmark::DoNotOptimize(analysis.beats.data());
    }
    std::vector<double> reference = ReferenceBeats(song);
    std::erase_if(reference, [](double t) { return t >= 60.0; });
    state.counters["F"] = engine::BeatFMeasure(analysis.beats, reference, kTolerance);
    state.counters["bpm"] = analysis.bpm;
    // How far the beats found sit from the song's, in the middle: a tracker late or early by
    // a constant scores nothing at 70 ms, however steady it is.
    std::vector<double> offsets;
    for (double t : analysis.beats) {
        const auto nearest = std::min_element(reference.begin(), reference.end(),
                                               [t](double a, double b) { return std::abs(a - t) < std::abs(b - t); });
        if (nearest != reference.end()) offsets.push_back(t - *nearest);
    }
    std::sort(offsets.begin(), offsets.end());
    state.counters["offset_ms"] = offsets.empty() ? 0.0 : 1000.0 * offsets[offsets.size() / 2];
    state.SetLabel(TrackerName(state) + "; " + std::string(song.title) + ", " + std::to_string(song.bpm) + " bpm");
}
void TrackersAndRates(benchmark::internal::Benchmark* b) {
    b->ArgNames({"tracker", "rate"});
    for (int rate : {44100, 48000}) {
        b->Args({kOurs, rate});
#if HOP_HAVE_AUBIO
        b->Args({kAubio, rate});
#endif
    }
}
BENCHMARK(BM_BeatTrackerMinute)->Apply(TrackersAndRates)->Unit(benchmark::kMillisecond);

}  // namespace
