/*
 * Times the sound synthesis on its own: whole songs picked by catalogue index, then one pass over
 * the full effect list. Each render's data goes to DoNotOptimize, so the compiler cannot drop work
 * whose result nobody reads.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "content/song_catalogue.h"
#include "content/sounds.h"
#include "content/synth/effects.h"
#include "content/synth/song.h"

namespace {

// One whole song at 44.1 kHz, single-threaded; one song of each genre.
void BM_SynthSong(benchmark::State& state) {
    // The benchmark's argument serves twice, as the index into Songs() and as the second argument
    // of RenderSong, so every iteration renders with the same inputs.
    const auto index = static_cast<std::size_t>(state.range(0));
    const hop::content::SongInfo& song = hop::content::Songs()[index];
    for (auto _ : state) {
        std::vector<float> samples = hop::synth::RenderSong(song, static_cast<std::uint32_t>(index));
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetLabel(std::string(song.title) + ", " + std::to_string(song.LengthSeconds()) + " s");
    // The library multiplies the length by the iterations and divides by the time taken: a 120 s
    // song rendered in 0.5 s reads as 240.
    state.counters["audio_s_per_s"] =
        benchmark::Counter(song.LengthSeconds(), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SynthSong)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(29)->Unit(benchmark::kMillisecond);

// All nine effects, as the first menu screen would need them.
void BM_SynthEffects(benchmark::State& state) {
    for (auto _ : state) {
        for (const hop::content::SoundEffect& e : hop::content::SoundEffects()) {
            std::vector<float> samples = hop::synth::RenderEffect(e.name);
            benchmark::DoNotOptimize(samples.data());
        }
    }
}
BENCHMARK(BM_SynthEffects)->Unit(benchmark::kMillisecond);

}  // namespace
