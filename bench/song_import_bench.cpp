// What bringing a song of the player's own in costs on this machine, per minute of audio: the
// decoding alone, and the decoding with the whole analysis (limits, hash, loudness, tempo and
// beats), for each format the desktop reads. The audio is a minute of one of our songs.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/thread_cpu.h"
#include "content/my_songs_content.h"
#include "content/scenes.h"
#include "content/song_catalogue.h"
#include "content/synth/song.h"
#include "engine/audio/audio_file.h"
#include "engine/audio/sndfile_reader.h"
#include "engine/audio/song_analysis.h"
#include "engine/core/world.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr int kSeconds = 60;

struct Format {
    const char* name;
    int format;
};
constexpr Format kFormats[] = {
    {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
    {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
};

/// A minute of song 1 in every format, written once into a folder of this process's own.
class MinuteFiles {
public:
    MinuteFiles() {
        folder_ = fs::temp_directory_path() / ("hop_import_bench-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        std::vector<float> song = hop::synth::RenderSong(hop::content::Songs()[1], 1, kRate);
        song.resize(static_cast<std::size_t>(kRate) * kSeconds * 2);
        for (const Format& f : kFormats) {
            SF_INFO info{};
            info.samplerate = kRate;
            info.channels = 2;
            info.format = f.format;
            SNDFILE* out = sf_open(Path(f.name).c_str(), SFM_WRITE, &info);
            if (!out) continue;
            // In slices: the Vorbis encoder falls over on a minute in one call.
            for (std::size_t at = 0; at < song.size(); at += 4096 * 2) {
                const std::size_t n = std::min<std::size_t>(4096 * 2, song.size() - at);
                sf_writef_float(out, song.data() + at, static_cast<sf_count_t>(n / 2));
            }
            sf_close(out);
        }
    }
    ~MinuteFiles() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path Path(const std::string& format) const { return folder_ / ("minute." + format); }

private:
    fs::path folder_;
};

const MinuteFiles& Files() {
    static const MinuteFiles files;
    return files;
}

void BM_DecodeMinute(benchmark::State& state) {
    const Format& f = kFormats[state.range(0)];
    const fs::path file = Files().Path(f.name);
    std::vector<float> slice(4096 * 2);
    for (auto _ : state) {
        std::string error;
        std::unique_ptr<engine::AudioFileReader> reader = engine::OpenSoundFile(file, error);
        if (!reader) {
            state.SkipWithError(error.c_str());
            return;
        }
        long frames = 0;
        while (const long got = reader->Read(slice)) frames += got;
        benchmark::DoNotOptimize(frames);
    }
    state.SetLabel(std::string(f.name) + ", a minute of stereo at 44.1 kHz");
}
BENCHMARK(BM_DecodeMinute)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_ImportMinute(benchmark::State& state) {
    const Format& f = kFormats[state.range(0)];
    const fs::path file = Files().Path(f.name);
    std::size_t beats = 0;
    double bpm = 0;
    for (auto _ : state) {
        std::string error;
        engine::SongAnalysis analysis(engine::OpenSoundFile(file, error), error);
        while (analysis.Step(65536)) {
        }
        if (analysis.Problem() != engine::SongProblem::None) {
            state.SkipWithError(analysis.Detail().c_str());
            return;
        }
        beats = analysis.Result().beats.beats.size();
        bpm = analysis.Result().beats.bpm;
    }
    state.SetLabel(std::string(f.name) + ", decoded and analysed, a minute of stereo at 44.1 kHz");
    state.counters["bpm"] = bpm;
    state.counters["beats"] = static_cast<double>(beats);
}
BENCHMARK(BM_ImportMinute)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The menu's frames while a minute of MP3 is brought in on the worker, from the drop to the
// song in the list (the frame that takes it in, saves the list and builds its entry
// included): the worst of them, against the worst of the same menu's frames with nothing
// being read. The frames are not drawn, so they run back to back. An iteration is one import.
void BM_MenuFramesDuringImport(benchmark::State& state) {
    const fs::path song = Files().Path("mp3");
    const fs::path data = fs::temp_directory_path() / ("hop_import_frames-" + std::to_string(::getpid()));
    double worstMs = 0, idleWorstMs = 0;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(data);
        engine::WorldServices services;
        services.dataFolder = data;
        auto world = std::make_unique<engine::World>(std::move(services));
        hop::content::Install(*world);
        hop::MySongs& library = hop::content::InstallMySongs(*world, engine::OpenSoundFile, true);
        world->LoadSceneNow(hop::content::kMenuScene);
        const auto frame = [&] {
            const auto t0 = std::chrono::steady_clock::now();
            world->Step(1.0f / 60.0f);
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        };
        for (int i = 0; i < 30; ++i) frame();  // past the menu's first frames
        for (int i = 0; i < 60; ++i) idleWorstMs = std::max(idleWorstMs, frame());
        state.ResumeTiming();
        library.Import(song);
        while (library.Version() == 0 && frames < 100000) {
            const double ms = frame();
            worstMs = std::max(worstMs, ms);
            ++frames;
        }
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    fs::remove_all(data);
    state.counters["worst_ms"] = worstMs;
    state.counters["idle_worst_ms"] = idleWorstMs;
    state.SetLabel("menu frames while a minute of mp3 is read on the worker");
}
BENCHMARK(BM_MenuFramesDuringImport)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Song 1 at 44.1 kHz, over and over for `minutes`, as samples already decoded: what the
/// browser hands over, so a step costs the analysis and next to no decoding.
class LoopedSongReader final : public engine::AudioFileReader {
public:
    LoopedSongReader(const std::vector<float>& song, long minutes) : song_(song), frames_(minutes * 60 * kRate) {}
    int SampleRate() const override { return kRate; }
    int Channels() const override { return 2; }
    long ClaimedFrames() const override { return frames_; }
    long Read(std::span<float> out) override {
        const long n = std::min(static_cast<long>(out.size() / 2), frames_ - at_);
        for (long i = 0; i < 2 * n; ++i) out[static_cast<std::size_t>(i)] = song_[static_cast<std::size_t>((2 * at_ + i) % static_cast<long>(song_.size()))];
        at_ += n;
        return n;
    }
    bool Seek(long frame) override {
        at_ = std::clamp(frame, 0L, frames_);
        return true;
    }

private:
    const std::vector<float>& song_;
    long frames_;
    long at_ = 0;
};

// The longest single Step of an import, in this thread's CPU time (so that other work on the
// machine does not count), for songs of range(0) minutes stepped range(1) frames at a time:
// the browser's half second (22050) and the headless default (441000). Also the mean step.
void BM_ImportWorstStep(benchmark::State& state) {
    static const std::vector<float> song = hop::synth::RenderSong(hop::content::Songs()[1], 1, kRate);
    const long minutes = state.range(0), framesPerStep = state.range(1);
    double worstMs = 0, totalMs = 0;
    long steps = 0;
    for (auto _ : state) {
        engine::SongAnalysis analysis(std::make_unique<LoopedSongReader>(song, minutes));
        for (bool more = true; more;) {
            const double t0 = hop::bench::ThreadCpuMs();
            more = analysis.Step(framesPerStep);
            const double ms = hop::bench::ThreadCpuMs() - t0;
            worstMs = std::max(worstMs, ms);
            totalMs += ms;
            ++steps;
        }
        if (analysis.Problem() != engine::SongProblem::None) {
            state.SkipWithError(analysis.Detail().c_str());
            return;
        }
    }
    state.counters["worst_step_ms"] = worstMs;
    state.counters["mean_step_ms"] = totalMs / static_cast<double>(steps);
    state.SetLabel(std::to_string(minutes) + " min at 44.1 kHz, " + std::to_string(framesPerStep) + " frames a step");
}
BENCHMARK(BM_ImportWorstStep)->ArgsProduct({{3, 15}, {22050, 441000}})->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
