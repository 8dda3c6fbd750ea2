#include <benchmark/benchmark.h>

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

// The two frames of a song's first start, on the main thread: the one that asks for a song
// whose samples are not made yet (the worker makes and uploads them), and the one in which
// the made song is taken up and starts.
void BM_SongFirstStart(benchmark::State& state, bool timeTheStart) {
    Rig rig(engine::ClipRenderer::Mode::Worker);
    if (!rig.al) {
        state.SkipWithError("no OpenAL loopback device");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        rig.NextSong();
        if (timeTheStart) state.ResumeTiming();
        rig.source->Play();
        if (timeTheStart) state.PauseTiming();
        rig.al->FinishRendering();
        if (!timeTheStart) state.ResumeTiming();
        rig.world.Audio().Update(0);
        if (!timeTheStart) state.PauseTiming();
        rig.source->Stop();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_SongFirstStart, ask, true)->Iterations(6)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SongFirstStart, takeUp, false)->Iterations(6)->Unit(benchmark::kMicrosecond);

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
