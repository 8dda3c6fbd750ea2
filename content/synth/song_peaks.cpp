/*
 * Answers with a song's loudest sample from a table fixed at compile time, in catalogue order, so
 * no render is needed; a table with fewer entries than songs would still compile and read as 0 for
 * the rest.
 */
#include "content/synth/song_peaks.h"

#include <array>

#include "content/song_catalogue.h"

namespace hop::synth {

namespace {

// Exact, as hexadecimal floats: the stream's gain must round as the whole render's does.
constexpr std::array<float, content::kSongCount> kPeaks = {
    0x1.1fbdb2p+1f, 0x1.9a0ebp+0f, 0x1.0bd156p+1f, 0x1.b16192p+0f, 0x1.282e2cp+1f,  // 0..4
    0x1.91e8b8p+0f, 0x1.0a6708p+1f, 0x1.81c70ep+0f, 0x1.0dc5a6p+1f, 0x1.a6631ep+0f,  // 5..9
    0x1.db3024p+0f, 0x1.902a88p+0f, 0x1.32f7bcp+1f, 0x1.966746p+0f, 0x1.edeb8p+0f,  // 10..14
    0x1.8376cp+0f, 0x1.1b7b24p+1f, 0x1.85056p+0f, 0x1.1b21bcp+1f, 0x1.cb37eap+0f,  // 15..19
    0x1.0af0cap+1f, 0x1.a90736p+0f, 0x1.d26c42p+0f, 0x1.d8292ep+0f, 0x1.3135f4p+1f,  // 20..24
    0x1.800896p+0f, 0x1.f7461ap+0f, 0x1.976364p+0f, 0x1.322c18p+1f, 0x1.7fd846p+0f,  // 25..29
    0x1.116f3ep+1f, 0x1.8d339cp+0f, 0x1.0c487ep+1f, 0x1.b3fbbcp+0f, 0x1.01f434p+1f,  // 30..34
    0x1.ba1558p+0f, 0x1.0ed70ap+1f, 0x1.90b1e8p+0f,  // 35..37
};

}  // namespace

float SongPeak(int index) {
    // Outside the table the peak is 1. Negative indices must go here, before the cast to an
    // unsigned type below.
    if (index < 0 || index >= content::kSongCount) return 1.0f;
    return kPeaks[static_cast<std::size_t>(index)];
}

}  // namespace hop::synth
