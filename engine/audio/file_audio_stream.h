#pragma once
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_file.h"

namespace engine {

/// A song played from its file, decoded a slice at a time as the device asks for it: a long
/// song never lies in memory whole. Frames() is the length found when the song was analysed;
/// a file that ends early (or fails) goes on in silence up to it, and past the end the song
/// starts again, as a looping clip does. More than two channels are mixed down to two.
class FileAudioStream final : public AudioStream {
public:
    FileAudioStream(std::unique_ptr<AudioFileReader> reader, long frames);
    long Frames() const override { return frames_; }
    void Seek(long frame) override;
    void Read(std::span<float> out) override;
    /// The channels the stream gives: the file's, at most two.
    static int OutputChannels(int fileChannels) { return fileChannels == 1 ? 1 : 2; }

private:
    std::unique_ptr<AudioFileReader> reader_;
    long frames_;
    long cursor_ = 0;  // the frame the next Read starts at
    int inChannels_;
    int outChannels_;
    std::vector<float> scratch_;
};

}  // namespace engine
