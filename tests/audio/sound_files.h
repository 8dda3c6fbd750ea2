#pragma once
// Audio files made in the test, through libsndfile: every fixture of the import tests is
// written where the test runs, so no file of unknown origin is ever read.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace hop::testing {

inline constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
inline constexpr int kFlac16 = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
inline constexpr int kOgg = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
inline constexpr int kMp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
inline constexpr int kWavU8 = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;

/// A tune to import: a click on every beat at `bpm` over a soft chord, `channels`
/// interleaved; its left and right differ a little so the channels are not copies.
inline std::vector<float> TestTune(double seconds, int rate, int channels, double bpm = 120, float gain = 0.5f) {
    const auto frames = static_cast<long>(seconds * rate);
    std::vector<float> out(static_cast<std::size_t>(frames * channels));
    const double beat = 60.0 / bpm;
    for (long f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / rate;
        const double sinceBeat = std::fmod(t, beat);
        const double click = sinceBeat < 0.03 ? std::sin(2 * std::numbers::pi * 1000 * t) * (1 - sinceBeat / 0.03) : 0;
        const double chord = 0.2 * (std::sin(2 * std::numbers::pi * 220 * t) + std::sin(2 * std::numbers::pi * 277 * t));
        for (int c = 0; c < channels; ++c) {
            const double pan = 1.0 - 0.1 * c;
            out[static_cast<std::size_t>(f * channels + c)] = static_cast<float>(gain * pan * (0.7 * click + chord));
        }
    }
    return out;
}

/// Writes `samples` (interleaved) as `file` in `format`; false when libsndfile will not.
inline bool WriteSoundFile(const std::filesystem::path& file, int format, int rate, int channels,
                           const std::vector<float>& samples, const std::string& title = {},
                           const std::string& artist = {}) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!out) return false;
    if (!title.empty()) sf_set_string(out, SF_STR_TITLE, title.c_str());
    if (!artist.empty()) sf_set_string(out, SF_STR_ARTIST, artist.c_str());
    // In slices: the Vorbis encoder falls over on a long write in one call.
    bool all = true;
    const std::size_t slice = static_cast<std::size_t>(4096 * channels);
    for (std::size_t at = 0; at < samples.size(); at += slice) {
        const std::size_t n = std::min(slice, samples.size() - at);
        const auto frames = static_cast<sf_count_t>(n / static_cast<std::size_t>(channels));
        all = all && sf_writef_float(out, samples.data() + at, frames) == frames;
    }
    return sf_close(out) == 0 && all;
}

/// A file of `bytes` of the given text, repeated: no audio of any kind.
inline void WriteBytes(const std::filesystem::path& file, const std::string& text, std::size_t bytes) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    for (std::size_t i = 0; out && i < bytes; ++i) std::fputc(text[i % text.size()], out);
    if (out) std::fclose(out);
}

}  // namespace hop::testing
