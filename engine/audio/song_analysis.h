#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_file.h"
#include "engine/audio/beat_tracker.h"

namespace engine {

/// What a song of the player's own must be to join the library.
namespace song_limits {
inline constexpr double kShortestSeconds = 20;
inline constexpr double kLongestSeconds = 15 * 60;
/// A file whose loudest sample stays under this (-60 dBFS) is taken for silence.
inline constexpr float kSilentPeak = 0.001f;
}  // namespace song_limits

/// Why a file was turned away; None while it is being read and once it passed.
enum class SongProblem { None, DoesNotDecode, Silent, TooShort, TooLong };

/// A stable name for each: "doesNotDecode", "silent", "tooShort", "tooLong" ("none").
const char* SongProblemName(SongProblem problem);

/// What the analysis found in a song that passed.
struct AnalysedSong {
    /// Of the decoded samples (as 16-bit values, with the rate and the channels): the same
    /// audio has the same hash in any lossless file, under any name.
    std::uint64_t hash = 0;
    long frames = 0;  ///< decoded
    int sampleRate = 0;
    int channels = 0;
    float peak = 0;    ///< the loudest sample, 0 to 1
    float rmsDb = 0;   ///< the loudness over the whole song, in dB of full scale
    BeatAnalysis beats;
    std::string title;   ///< from the file's tags; empty without one
    std::string artist;

    double Seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0; }
};

/// Decodes a song and analyses it a slice at a time, so that the work can run on a worker or
/// be stepped within frames: the limits, the hash, the loudness, the tempo and the beats. The
/// same file gives the same result in any slicing.
class SongAnalysis {
public:
    /// Null `reader`: the file did not open, and `openError` says why.
    SongAnalysis(std::unique_ptr<AudioFileReader> reader, std::string openError = {});
    ~SongAnalysis();
    SongAnalysis(SongAnalysis&&) noexcept;
    SongAnalysis& operator=(SongAnalysis&&) noexcept;

    /// Decodes and analyses up to `frames` more frames, and once all are read, does as much
    /// of the rest of the analysis as those would have cost; false once finished (then
    /// Problem() and Result() hold the outcome).
    bool Step(long frames);
    bool Done() const { return done_; }
    /// How far it has gone, 0 to 1, by the length the file claims.
    double Progress() const;
    SongProblem Problem() const { return problem_; }
    /// The problem in a few words for the log ("the decoder says: ...", "16 min 0 s long").
    const std::string& Detail() const { return detail_; }
    const AnalysedSong& Result() const { return song_; }

private:
    void Fail(SongProblem problem, std::string detail);
    /// Checks the limits once everything is read, and lets the reader go: the tracker's
    /// finishing work follows.
    void EndOfAudio();

    std::unique_ptr<AudioFileReader> reader_;
    std::unique_ptr<BeatTracker> tracker_;
    AnalysedSong song_;
    std::vector<float> slice_;
    std::vector<float> mono_;
    long claimed_ = 0;
    long limitFrames_ = 0;
    double sumSquares_ = 0;
    SongProblem problem_ = SongProblem::None;
    std::string detail_;
    bool done_ = false;
};

/// "3 min 05 s".
std::string DurationText(double seconds);

}  // namespace engine
