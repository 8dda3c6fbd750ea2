#pragma once
#include <span>
#include <string>

namespace engine {

class AudioClip;

/// Writes interleaved float samples as a 16-bit PCM WAV file (values clamped to [-1, 1]).
/// False when the file cannot be written.
bool WriteWav(const std::string& path, std::span<const float> samples, int sampleRate, int channels);

/// The clip's samples (rendered first if need be) as a 16-bit PCM WAV file.
bool WriteWav(const std::string& path, AudioClip& clip);

}  // namespace engine
