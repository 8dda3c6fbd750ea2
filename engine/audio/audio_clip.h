#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/resources.h"

namespace engine {

/// A sound: its resource path, its length and, once rendered, its samples (interleaved
/// floats). Headless play needs only the length. A clip made with a generator renders its
/// samples on first use and keeps them; a run that only asks for the length never pays.
class AudioClip : public Asset {
public:
    /// Makes the interleaved samples; run at most once per clip.
    using Generator = std::function<std::vector<float>()>;

    AudioClip(std::string path, float lengthSeconds, int sampleRate = 44100, int channels = 2)
        : path_(std::move(path)), length_(lengthSeconds), sampleRate_(sampleRate), channels_(channels) {}
    AudioClip(std::string path, float lengthSeconds, Generator generate, int sampleRate = 44100, int channels = 2)
        : path_(std::move(path)),
          length_(lengthSeconds),
          sampleRate_(sampleRate),
          channels_(channels),
          generate_(std::move(generate)) {}

    const std::string& Path() const { return path_; }
    float Length() const { return length_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    /// The samples, rendering them first if this clip has a generator that has not run yet.
    std::vector<float>& Samples() {
        Render();
        return samples_;
    }
    /// Runs the generator if it has not run; cheap afterwards.
    void Render() {
        if (!generate_) return;
        Generator generate = std::move(generate_);
        generate_ = nullptr;
        samples_ = generate();
    }
    /// Whether samples still wait for their first use.
    bool Pending() const { return static_cast<bool>(generate_); }

private:
    std::string path_;
    float length_;
    int sampleRate_;
    int channels_;
    Generator generate_;
    std::vector<float> samples_;
};

}  // namespace engine
