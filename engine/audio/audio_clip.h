#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/resources.h"

namespace engine {

/// A clip's samples made as they are heard, a slice at a time, from any frame on; past the
/// clip's end they go on from its start, as a looping clip does. The same frames every time.
class AudioStream {
public:
    virtual ~AudioStream() = default;
    /// The clip's length in frames.
    virtual long Frames() const = 0;
    /// The next Read starts `frame` frames into the clip (0 <= frame < Frames()).
    virtual void Seek(long frame) = 0;
    /// Writes the next out.size() / channels frames, interleaved.
    virtual void Read(std::span<float> out) = 0;
};

/// A sound: its resource path, its length and, once rendered, its samples (interleaved
/// floats). Headless play needs only the length. A clip made with a generator renders its
/// samples on first use and keeps them; a run that only asks for the length never pays.
/// Rendering may happen on another thread (the desktop's clip renderer): Ready() is safe
/// from any thread, and Samples() waits for a render already under way. A long clip (a
/// song) can also stream: a device then makes it as it plays rather than all at once.
class AudioClip : public Asset {
    HOP_ASSET(AudioClip)

    /// Makes the interleaved samples: the same ones every time it runs.
    using Generator = std::function<std::vector<float>()>;
    /// Opens a stream of the same samples the generator makes.
    using StreamMaker = std::function<std::unique_ptr<AudioStream>()>;

    AudioClip(std::string path, float lengthSeconds, int sampleRate = 44100, int channels = 2)
        : path_(std::move(path)), length_(lengthSeconds), sampleRate_(sampleRate), channels_(channels), ready_(true) {}
    AudioClip(std::string path, float lengthSeconds, Generator generate, int sampleRate = 44100, int channels = 2)
        : path_(std::move(path)),
          length_(lengthSeconds),
          sampleRate_(sampleRate),
          channels_(channels),
          generate_(std::move(generate)),
          ready_(!generate_) {}
    AudioClip(std::string path, float lengthSeconds, Generator generate, StreamMaker stream, int sampleRate = 44100,
              int channels = 2)
        : AudioClip(std::move(path), lengthSeconds, std::move(generate), sampleRate, channels) {
        stream_ = std::move(stream);
    }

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
    /// Whether the clip can be heard as a stream (OpenStream).
    bool Streams() const { return static_cast<bool>(stream_); }
    /// A new stream from the clip's start; null for a clip that does not stream.
    std::unique_ptr<AudioStream> OpenStream() const { return stream_ ? stream_() : nullptr; }

private:
    std::string path_;
    float length_;
    int sampleRate_;
    int channels_;
    Generator generate_;
    StreamMaker stream_;
    std::vector<float> samples_;
    std::mutex renderMutex_;
    std::atomic<bool> ready_;
};

}  // namespace engine
