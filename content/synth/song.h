#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "content/song_catalogue.h"

namespace hop::synth {

/// Frames a song spans at `sampleRate`: its bars at its tempo.
int SongFrames(const content::SongInfo& song, int sampleRate);

/// Renders a whole song as interleaved stereo floats, peak at about -1 dBFS. The song loops:
/// notes ringing past the end carry on into the start, so the last frame flows into the
/// first. The same song, seed and rate always give the same samples; the rate is a
/// parameter so tests can render many songs cheaply.
std::vector<float> RenderSong(const content::SongInfo& song, std::uint32_t seed, int sampleRate = 44100);

/// The song played `passes` times back to back from silence, without wrapping: how a
/// continuous performance sounds. After the first pass it must match RenderSong up to the
/// overall gain; tests hold the loop seam to that.
std::vector<float> RenderSongPasses(const content::SongInfo& song, std::uint32_t seed, int sampleRate, int passes);

/// The loudest sample of the song's mix before RenderSong scales it to -1 dBFS. It costs a
/// whole render: the game's songs have theirs in a table (SongPeak).
float MeasureSongPeak(const content::SongInfo& song, std::uint32_t seed, int sampleRate);

/// The song as it plays: RenderSong's samples, bit for bit, made a slice at a time from any
/// frame on, going on into the start past the end as a looping clip would. A slice costs
/// what it lasts, not the song: only the voices sounding in it are made, and a few bars of
/// voices are kept. `peak` is the song's MeasureSongPeak, which the gain comes from.
class SongStream {
public:
    SongStream(const content::SongInfo& song, std::uint32_t seed, int sampleRate, float peak);
    /// A stream that goes on from where `other` stands, with the same frames.
    SongStream(const SongStream& other);
    ~SongStream();
    SongStream(SongStream&&) noexcept;
    SongStream& operator=(SongStream&&) noexcept;

    /// The song's length in frames.
    int Frames() const;
    /// The next Read starts `frame` frames into the song (taken modulo its length). The
    /// voices already sounding there are first played silently up to it: a seek into the
    /// song costs up to a few seconds of those voices.
    void Seek(long frame);
    /// Plays the voices sounding at the position up to it now rather than in the next Read:
    /// a prepared stream kept aside starts the song again cheaply, copied.
    void Prepare();
    /// Writes the next out.size() / 2 frames, interleaved stereo.
    void Read(std::span<float> out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace hop::synth
