#pragma once
#include <cstdint>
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

}  // namespace hop::synth
