// How well and how fast the beat tracker finds the beats of the built-in songs, whose
// beats are known exactly: the synthesiser puts beat k of a song at k * 60 / bpm seconds.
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

engine::BeatAnalysis Track(const std::vector<float>& mono, int rate) {
    engine::BeatTracker tracker(rate);
    for (std::size_t at = 0; at < mono.size(); at += kSlice) {
        tracker.Feed(std::span<const float>(mono).subspan(at, std::min<std::size_t>(kSlice, mono.size() - at)));
    }
    return tracker.Finish();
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
                const engine::BeatAnalysis clean = Track(mono, kSongRate);
                r.trackSeconds = ThreadSeconds() - start;
                AddNoise(mono, kNoiseSnrDb, 1000u + static_cast<std::uint32_t>(i));
                start = ThreadSeconds();
                const engine::BeatAnalysis noisy = Track(mono, kSongRate);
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
    state.SetLabel("worst clean: " + std::string(Songs()[worstClean].title) + ", worst noisy: " +
                   std::string(Songs()[worstNoisy].title) + " (songs at 22.05 kHz)");
}
BENCHMARK(BM_BeatTrackerSongs)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A minute of a song at the rates imported files come in, fed a slice at a time: the time
// per iteration is the analysis time per minute of audio (one core). F is that minute's.
void BM_BeatTrackerMinute(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    const int index = 1;
    const SongInfo& song = Songs()[index];
    hop::synth::SongStream stream(song, static_cast<std::uint32_t>(index), rate, hop::synth::SongPeak(index));
    std::vector<float> stereo(static_cast<std::size_t>(rate) * 60 * 2);
    stream.Read(stereo);
    const std::vector<float> mono = Mono(stereo);
    engine::BeatAnalysis analysis;
    for (auto _ : state) {
        analysis = Track(mono, rate);
        benchmark::DoNotOptimize(analysis.beats.data());
    }
    std::vector<double> reference = ReferenceBeats(song);
    std::erase_if(reference, [](double t) { return t >= 60.0; });
    state.counters["F"] = engine::BeatFMeasure(analysis.beats, reference, kTolerance);
    state.counters["bpm"] = analysis.bpm;
    state.SetLabel(std::string(song.title) + ", " + std::to_string(song.bpm) + " bpm");
}
BENCHMARK(BM_BeatTrackerMinute)->Arg(44100)->Arg(48000)->Unit(benchmark::kMillisecond);

}  // namespace
