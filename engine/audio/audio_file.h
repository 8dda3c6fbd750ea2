#pragma once
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace engine {

/// Decoded audio read a slice at a time: a file through the desktop's decoder, or samples a
/// browser has decoded. Floats in [-1, 1], interleaved.
class AudioFileReader {
public:
    virtual ~AudioFileReader() = default;
    virtual int SampleRate() const = 0;
    virtual int Channels() const = 0;
    /// The length the file's header claims, in frames; the decoded length may differ.
    virtual long ClaimedFrames() const = 0;
    /// Writes up to out.size() / Channels() frames; the frames written, 0 at the end (or on a
    /// read error, after which Failed() says so).
    virtual long Read(std::span<float> out) = 0;
    /// The next Read starts `frame` frames in; false when the decoder cannot go there.
    virtual bool Seek(long frame) = 0;
    /// A decoding error met on the way, as the decoder words it; empty while there is none.
    virtual std::string Failed() const { return {}; }
    /// From the file's tags; empty where it has none.
    virtual std::string Title() const { return {}; }
    virtual std::string Artist() const { return {}; }
};

/// Opens an audio file for decoding; null, with `error` saying why, when it does not decode.
using AudioFileOpener = std::function<std::unique_ptr<AudioFileReader>(const std::string& path, std::string& error)>;

}  // namespace engine
