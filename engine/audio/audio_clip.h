#pragma once
#include <string>
#include <vector>

#include "engine/storage/resources.h"

namespace engine {

/// A sound: its resource path, its length and, once rendered, its samples (interleaved
/// floats). Headless play needs only the length.
class AudioClip : public Asset {
public:
    AudioClip(std::string path, float lengthSeconds, int sampleRate = 44100, int channels = 2)
        : path_(std::move(path)), length_(lengthSeconds), sampleRate_(sampleRate), channels_(channels) {}

    const std::string& Path() const { return path_; }
    float Length() const { return length_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    std::vector<float>& Samples() { return samples_; }

private:
    std::string path_;
    float length_;
    int sampleRate_;
    int channels_;
    std::vector<float> samples_;
};

}  // namespace engine
