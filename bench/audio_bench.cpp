#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/allocation_counter.h"
#include "content/synth/clips.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/openal_backend.h"
#include "engine/core/world.h"

namespace {

// A world whose sound goes through the real backend, mixed into memory (no sound card here).
struct Rig {
    explicit Rig(engine::ClipRenderer::Mode mode) {
        engine::OpenAlBackend::Options options;
        options.rendering = mode;
        auto backend = engine::OpenAlBackend::OpenLoopback(44100, options);
        al = backend.get();
        world.Audio().SetBackend(std::move(backend));
        source = world.CreateObject("Speaker")->AddComponent<engine::AudioSource>();
        mix.resize(2 * 735);
    }
    /// A fresh song clip, nothing synthesised yet, as the source's looping main clip.
    void NextSong() {
        clips.push_back(hop::synth::MakeSongClip(static_cast<int>(clips.size()) % 38));
        source->clip = clips.back().get();
        source->loop = true;
    }
    void Frame() {
        world.Step(1.0f / 60.0f);
        al->Render(mix);
    }
    std::vector<std::unique_ptr<engine::AudioClip>> clips;  // outlive the world
    engine::World world;
    engine::OpenAlBackend* al = nullptr;
    engine::AudioSource* source = nullptr;
    std::vector<float> mix;
};

// A song started and played through the real backend without threads (Synchronous, as in
// the browser), one game frame at a time: each frame's update, where the song's slices are
// made, is timed; the device's mixing is not (in the browser it is Web Audio's). One
// iteration is one song played for `frames` frames from its first start. Counters: the
// worst frame, the 99th percentile and the mean, the first frame (the start: its seek and
// first slices), the frames from the ask to the first sound heard, and allocations a frame.
void BM_SongStreaming(benchmark::State& state) {
    const auto song = static_cast<int>(state.range(0));
    const auto frames = static_cast<int>(state.range(1));
    Rig rig(engine::ClipRenderer::Mode::Synchronous);
    if (!rig.al) {
        state.SkipWithError("no OpenAL loopback device");
        return;
    }
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(frames) * 4);
    double first = 0;
    int latency = -1;
    std::size_t allocs = 0;
    // Not timed: a song played first, as in a running game (OpenAL's first buffers, the
    // pages the mix touches); with `again` it is the very clip the timed starts replay.
    const bool again = state.range(2) != 0;
    rig.clips.push_back(hop::synth::MakeSongClip(again ? song : (song + 1) % 38));
    rig.source->clip = rig.clips.back().get();
    rig.source->Play();
    for (int f = 0; f < 30; ++f) rig.Frame();
    rig.source->Stop();
    for (auto _ : state) {
        if (!again) rig.clips.push_back(hop::synth::MakeSongClip(song));
        rig.source->clip = rig.clips.back().get();
        rig.source->loop = true;
        rig.source->Play();
        double total = 0;
        const std::size_t before = hop::bench::AllocationCount();
        for (int f = 0; f < frames; ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            rig.world.Step(1.0f / 60.0f);
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            rig.al->Render(rig.mix);
            total += t;
            times.push_back(t);
            if (f == 0) first = std::max(first, t);
            if (latency < 0 && std::any_of(rig.mix.begin(), rig.mix.end(), [](float x) { return x != 0.0f; })) latency = f;
        }
        allocs += hop::bench::AllocationCount() - before;
        rig.source->Stop();
        state.SetIterationTime(total);
    }
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) sum += t;
    state.counters["worst_ms"] = times.back() * 1e3;
    state.counters["p99_ms"] = times[times.size() * 99 / 100] * 1e3;
    state.counters["mean_ms"] = sum / static_cast<double>(times.size()) * 1e3;
    state.counters["first_frame_ms"] = first * 1e3;
    state.counters["start_latency_frames"] = latency;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(times.size());
}
// Ten seconds of the five songs the synth bench makes whole, each a fresh clip (its first
// start); song 1 played once through and on over its seam (105 s); and song 1 started again
// on the same clip, as the run replays its song and the menu its preview.
BENCHMARK(BM_SongStreaming)
    ->ArgNames({"song", "frames", "again"})
    ->Args({0, 600, 0})
    ->Args({1, 600, 0})
    ->Args({2, 600, 0})
    ->Args({3, 600, 0})
    ->Args({29, 600, 0})
    ->Args({1, 6600, 0})
    ->Args({1, 600, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The first start of each of the 38 songs, on a fresh clip: the frame that asks for it and
// the two after. worst_ms is the slowest of those frames over the library, at `song`.
void BM_SongFirstStarts(benchmark::State& state) {
    Rig rig(engine::ClipRenderer::Mode::Synchronous);
    if (!rig.al) {
        state.SkipWithError("no OpenAL loopback device");
        return;
    }
    rig.clips.push_back(hop::synth::MakeSongClip(37));  // warms the device, not timed
    rig.source->clip = rig.clips.back().get();
    rig.source->Play();
    for (int f = 0; f < 30; ++f) rig.Frame();
    double worst = 0, sum = 0;
    int slowest = -1, count = 0;
    for (auto _ : state) {
        double total = 0;
        for (int song = 0; song < 38; ++song) {
            rig.clips.push_back(hop::synth::MakeSongClip(song));
            rig.source->clip = rig.clips.back().get();
            rig.source->Play();
            for (int f = 0; f < 3; ++f) {
                const auto t0 = std::chrono::steady_clock::now();
                rig.world.Step(1.0f / 60.0f);
                const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                rig.al->Render(rig.mix);
                total += t;
                if (f == 0) sum += t, ++count;
                if (t > worst) worst = t, slowest = song;
            }
            rig.source->Stop();
        }
        state.SetIterationTime(total);
    }
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["song"] = slowest;
    state.counters["mean_first_frame_ms"] = sum / count * 1e3;
}
BENCHMARK(BM_SongFirstStarts)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Steady play: a frame with three overlapping effects started over a looping song, mixed.
// Nothing may allocate once every clip is uploaded.
void BM_SteadyOneShots(benchmark::State& state) {
    Rig rig(engine::ClipRenderer::Mode::Synchronous);
    if (!rig.al) {
        state.SkipWithError("no OpenAL loopback device");
        return;
    }
    rig.clips.push_back(hop::synth::MakeEffectClip("coin"));
    rig.clips.push_back(hop::synth::MakeEffectClip("hitGround"));
    rig.clips.push_back(std::make_unique<engine::AudioClip>("Songs/loop", 1.0f, [] { return std::vector<float>(88200, 0.1f); }));
    rig.source->clip = rig.clips[2].get();
    rig.source->loop = true;
    rig.source->Play();
    for (int i = 0; i < 120; ++i) {  // fill the caches and the pool
        rig.source->PlayOneShot(rig.clips[static_cast<std::size_t>(i % 2)].get(), 0.5f);
        rig.Frame();
    }
    const std::size_t before = hop::bench::AllocationCount();
    for (auto _ : state) {
        rig.source->PlayOneShot(rig.clips[0].get(), 1);
        rig.source->PlayOneShot(rig.clips[0].get(), 0.5f);
        rig.source->PlayOneShot(rig.clips[1].get(), 1);
        rig.Frame();
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(hop::bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SteadyOneShots)->Unit(benchmark::kMicrosecond);

}  // namespace
