#include "engine/audio/song_analysis.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

std::uint64_t Mix(std::uint64_t hash, std::uint16_t value) {
    hash ^= value & 0xFFu;
    hash *= kFnvPrime;
    hash ^= value >> 8;
    hash *= kFnvPrime;
    return hash;
}

std::int16_t Quantised(float sample) {
    const float clamped = std::clamp(sample, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
}

// Slices of this many frames at most, whatever a step asks for: the scratch stays small.
constexpr long kSliceFrames = 4096;
// The tracker's finishing work a frame of a step buys: about what reading and feeding it
// costs (~24 ns here), so a step of finishing takes as long as a step of reading.
constexpr long kFinishWorkPerFrame = 24;
// Of the progress, the reading's share; the tracker's finishing work takes the rest.
constexpr double kReadingShare = 0.9;

}  // namespace

const char* SongProblemName(SongProblem problem) {
    switch (problem) {
        case SongProblem::None: return "none";
        case SongProblem::DoesNotDecode: return "doesNotDecode";
        case SongProblem::Silent: return "silent";
        case SongProblem::TooShort: return "tooShort";
        case SongProblem::TooLong: return "tooLong";
    }
    return "none";
}

std::string DurationText(double seconds) {
    const long whole = std::max(0L, std::lround(seconds));
    std::string text = std::to_string(whole / 60);
    text += " min ";
    const long s = whole % 60;
    if (s < 10) text += '0';
    text += std::to_string(s);
    text += " s";
    return text;
}

SongAnalysis::SongAnalysis(std::unique_ptr<AudioFileReader> reader, std::string openError) : reader_(std::move(reader)) {
    if (!reader_) {
        Fail(SongProblem::DoesNotDecode, openError.empty() ? std::string("it does not open") : std::move(openError));
        return;
    }
    song_.sampleRate = reader_->SampleRate();
    song_.channels = reader_->Channels();
    song_.title = reader_->Title();
    song_.artist = reader_->Artist();
    claimed_ = std::max(0L, reader_->ClaimedFrames());
    limitFrames_ = static_cast<long>(song_limits::kLongestSeconds * song_.sampleRate);
    // A header that claims more than the limit is believed: decoding it all to find out
    // would take as long as the song.
    if (claimed_ > limitFrames_) {
        Fail(SongProblem::TooLong, DurationText(static_cast<double>(claimed_) / song_.sampleRate) + " long");
        return;
    }
    song_.hash = kFnvOffset;
    song_.hash = Mix(song_.hash, static_cast<std::uint16_t>(song_.sampleRate & 0xFFFF));
    song_.hash = Mix(song_.hash, static_cast<std::uint16_t>(song_.sampleRate >> 16));
    song_.hash = Mix(song_.hash, static_cast<std::uint16_t>(song_.channels));
    tracker_ = std::make_unique<BeatTracker>(song_.sampleRate);
    slice_.resize(static_cast<std::size_t>(kSliceFrames) * static_cast<std::size_t>(song_.channels));
    mono_.resize(static_cast<std::size_t>(kSliceFrames));
}

SongAnalysis::~SongAnalysis() = default;
SongAnalysis::SongAnalysis(SongAnalysis&&) noexcept = default;
SongAnalysis& SongAnalysis::operator=(SongAnalysis&&) noexcept = default;

void SongAnalysis::Fail(SongProblem problem, std::string detail) {
    problem_ = problem;
    detail_ = std::move(detail);
    done_ = true;
    reader_.reset();
    tracker_.reset();
}

double SongAnalysis::Progress() const {
    if (done_) return 1;
    if (!reader_) return kReadingShare + (0.99 - kReadingShare) * tracker_->FinishProgress();
    if (claimed_ <= 0) return 0;
    // The claim may fall short of what decodes: held at the reading's share until the end.
    return kReadingShare * std::min(1.0, static_cast<double>(song_.frames) / static_cast<double>(claimed_));
}

bool SongAnalysis::Step(long frames) {
    if (done_) return false;
    const int channels = song_.channels;
    while (reader_ && frames > 0) {
        const long want = std::min(frames, kSliceFrames);
        const long got = reader_->Read(std::span<float>(slice_.data(), static_cast<std::size_t>(want * channels)));
        if (const std::string failed = reader_->Failed(); !failed.empty()) {
            Fail(SongProblem::DoesNotDecode, "the decoder says: " + failed);
            return false;
        }
        if (got <= 0) {
            EndOfAudio();
            if (done_) return false;
            break;
        }
        for (long f = 0; f < got; ++f) {
            float sum = 0;
            for (int c = 0; c < channels; ++c) {
                const float s = slice_[static_cast<std::size_t>(f * channels + c)];
                const float magnitude = std::fabs(s);
                if (magnitude > song_.peak) song_.peak = magnitude;
                sumSquares_ += static_cast<double>(s) * s;
                song_.hash = Mix(song_.hash, static_cast<std::uint16_t>(Quantised(s)));
                sum += s;
            }
            mono_[static_cast<std::size_t>(f)] = sum / static_cast<float>(channels);
        }
        tracker_->Feed(std::span<const float>(mono_.data(), static_cast<std::size_t>(got)));
        song_.frames += got;
        frames -= got;
        if (song_.frames > limitFrames_) {
            Fail(SongProblem::TooLong, "over " + DurationText(song_limits::kLongestSeconds) + " long");
            return false;
        }
    }
    if (reader_) return true;
    // The tracker's finishing work, with what is left of the step (within reason: no overflow).
    if (tracker_->FinishStep(std::min(frames, kSliceFrames * 1024) * kFinishWorkPerFrame)) return true;
    song_.beats = tracker_->TakeResult();
    tracker_.reset();
    done_ = true;
    return false;
}

void SongAnalysis::EndOfAudio() {
    if (song_.frames == 0) {
        Fail(SongProblem::DoesNotDecode, "it holds no audio");
        return;
    }
    const double seconds = song_.Seconds();
    if (seconds < song_limits::kShortestSeconds) {
        Fail(SongProblem::TooShort, DurationText(seconds) + " long");
        return;
    }
    if (song_.peak < song_limits::kSilentPeak) {
        Fail(SongProblem::Silent, "its loudest sample is under -60 dB");
        return;
    }
    const double samples = static_cast<double>(song_.frames) * song_.channels;
    song_.rmsDb = static_cast<float>(10.0 * std::log10(std::max(sumSquares_ / samples, 1e-12)));
    reader_.reset();
}

}  // namespace engine
