#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/resources.h"

namespace engine {

/// A sound: its resource path, its length and, once rendered, its samples (interleaved
/// floats). Headless play needs only the length. A clip made with a generator renders its
/// samples on first use and keeps them; a run that only asks for the length never pays.
/// Rendering may happen on another thread (the desktop's clip renderer): Ready() is safe
/// from any thread, and Samples() waits for a render already under way.
class AudioClip : public Asset {
public:
    /// Makes the interleaved samples: the same ones every time it runs.
    using Generator = std::function<std::vector<float>()>;

    AudioClip(std::string path, float lengthSeconds, int sampleRate = 44100, int channels = 2)
        : path_(std::move(path)), length_(lengthSeconds), sampleRate_(sampleRate), channels_(channels), ready_(true) {}
    AudioClip(std::string path, float lengthSeconds, Generator generate, int sampleRate = 44100, int channels = 2)
        : path_(std::move(path)),
          length_(lengthSeconds),
          sampleRate_(sampleRate),
          channels_(channels),
          generate_(std::move(generate)),
          ready_(!generate_) {}

    const std::string& Path() const { return path_; }
    float Length() const { return length_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    /// The samples, rendering them first (or waiting for the thread that renders them).
    const std::vector<float>& Samples() {
        Render();
        return samples_;
    }
    /// Runs the generator if it has not run; cheap afterwards. Any thread.
    void Render() {
        if (ready_.load(std::memory_order_acquire)) return;
        std::lock_guard lock(renderMutex_);
        if (ready_.load(std::memory_order_relaxed)) return;
        samples_ = generate_();
        ready_.store(true, std::memory_order_release);
    }
    /// The samples made for a caller that keeps them itself (the device's upload) while the
    /// clip keeps nothing: a song's floats (tens of MB) need not stay beside the device's
    /// copy. Cheap only once rendered. Any thread: the generator never changes.
    std::vector<float> MakeSamples() const {
        if (Ready()) return samples_;
        return generate_ ? generate_() : std::vector<float>{};
    }
    /// Whether the samples are made; afterwards they never change. Any thread.
    bool Ready() const { return ready_.load(std::memory_order_acquire); }
    /// Whether samples still wait for their first use (or for the render under way).
    bool Pending() const { return !Ready(); }

private:
    std::string path_;
    float length_;
    int sampleRate_;
    int channels_;
    Generator generate_;
    std::vector<float> samples_;
    std::mutex renderMutex_;
    std::atomic<bool> ready_;
};

}  // namespace engine
