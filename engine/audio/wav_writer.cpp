/*
 * Builds the whole WAV file in memory, a 44-byte header and then the samples, and writes it in one
 * go. The Put helpers append each number low byte first, as RIFF wants, whatever the machine's own
 * byte order. The clip form passes its samples and format on to the span form.
 */
#include "engine/audio/wav_writer.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/pcm16.h"

namespace engine {

namespace {

void Put16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::vector<char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void PutTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

bool WriteWav(const std::string& path, std::span<const float> samples, int sampleRate, int channels) {
    if (sampleRate <= 0 || channels <= 0) return false;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    const auto ch = static_cast<std::uint16_t>(channels);
    std::vector<char> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts all that follows this field: the 44 header bytes less the first 8, plus the samples.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, ch);
    Put32(out, rate);
    // Bytes per second: 44100 Hz in stereo gives 176400, at 4 bytes a frame.
    Put32(out, rate * ch * 2);
    Put16(out, static_cast<std::uint16_t>(ch * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : samples) Put16(out, static_cast<std::uint16_t>(ToPcm16(s)));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

bool WriteWav(const std::string& path, AudioClip& clip) {
    return WriteWav(path, clip.Samples(), clip.SampleRate(), clip.Channels());
}

}  // namespace engine
