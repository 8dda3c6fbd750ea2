/*
 * Fills the caller's buffer with interleaved floats, one run of frames per loop pass. Read and
 * Seek share cursor_, which follows the analysed length rather than what the reader yields. The
 * reader moves on by itself, so only a seek or a wrap repositions it.
 */
#include "engine/audio/file_audio_stream.h"

#include <algorithm>

namespace engine {

// At least one frame, so Seek's clamp keeps a valid range and Read can always advance.
FileAudioStream::FileAudioStream(std::unique_ptr<AudioFileReader> reader, long frames)
    : reader_(std::move(reader)),
      frames_(std::max(1L, frames)),
      inChannels_(std::max(1, reader_->Channels())),
      outChannels_(OutputChannels(reader_->Channels())) {}

void FileAudioStream::Seek(long frame) {
    cursor_ = std::clamp(frame, 0L, frames_ - 1);
    reader_->Seek(cursor_);
}

void FileAudioStream::Read(std::span<float> out) {
    std::size_t at = 0;
    while (at < out.size()) {
        if (cursor_ >= frames_) Seek(0);  // the song starts again
        const long wanted = std::min(static_cast<long>((out.size() - at) / static_cast<std::size_t>(outChannels_)),
                                     frames_ - cursor_);
        // Less than one whole frame of room is left; without this the loop would never end.
        if (wanted <= 0) break;
        scratch_.resize(static_cast<std::size_t>(wanted * inChannels_));
        const long got = reader_->Read(scratch_);
        for (long f = 0; f < got; ++f) {
            const float* frame = &scratch_[static_cast<std::size_t>(f * inChannels_)];
            if (inChannels_ <= 2) {
                for (int c = 0; c < outChannels_; ++c) out[at++] = frame[c];
                continue;
            }
            // Odd channels to the left, even ones to the right.
            float left = 0, right = 0;
            for (int c = 0; c < inChannels_; ++c) (c % 2 == 0 ? left : right) += frame[c];
            // Averaging keeps the mix in range: with 5 channels, left is divided by 3 and right by
            // 2.
            const float half = static_cast<float>((inChannels_ + 1) / 2);
            out[at++] = left / half;
            out[at++] = right / static_cast<float>(inChannels_ / 2);
        }
        if (got < wanted) {
            // The file gave out before the length it had when analysed: silence up to it.
            const std::size_t silent = static_cast<std::size_t>((wanted - got) * outChannels_);
            std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(at), silent, 0.0f);
            at += silent;
            // With the line below, the cursor moves by `wanted` in all: 1000 wanted and 600 got
            // add 400, then 600.
            cursor_ += wanted - got;
        }
        cursor_ += got;
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(at), out.end(), 0.0f);
}

}  // namespace engine
