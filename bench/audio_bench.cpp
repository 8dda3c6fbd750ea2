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

// What the frame pays to start a song whose samples are not made yet: the worker makes them.
void BM_StartUnsynthesisedSong(benchmark::State& state) {
    Rig rig(engine::ClipRenderer::Mode::Worker);
    if (!rig.al) {
        state.SkipWithError("no OpenAL loopback device");
        return;
    }
    int song = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.clips.push_back(hop::synth::MakeSongClip(song++));
        rig.source->clip = rig.clips.back().get();
        rig.source->loop = true;
        state.ResumeTiming();
        rig.source->Play();
        state.PauseTiming();
        rig.al->FinishRendering();
        rig.source->Stop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUnsynthesisedSong)->Iterations(6)->Unit(benchmark::kMicrosecond);

// The frame in which a made song goes to the device (one upload of its 16-bit samples).
void BM_UploadMadeSong(benchmark::State& state) {
    Rig rig(engine::ClipRenderer::Mode::Worker);
    if (!rig.al) {
        state.SkipWithError("no OpenAL loopback device");
        return;
    }
    int song = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.clips.push_back(hop::synth::MakeSongClip(song++));
        rig.source->clip = rig.clips.back().get();
        rig.source->Play();
        rig.al->FinishRendering();
        state.ResumeTiming();
        rig.world.Audio().Update(0);
        state.PauseTiming();
        rig.source->Stop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UploadMadeSong)->Iterations(6)->Unit(benchmark::kMicrosecond);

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
