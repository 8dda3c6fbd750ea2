#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "content/song_catalogue.h"
#include "content/synth/song.h"
#include "content/synth/song_peaks.h"

namespace hop::testing {
namespace {

using content::Songs;

const content::SongInfo& Song(int index) { return Songs()[static_cast<std::size_t>(index)]; }

// The table the game's streams take their gain from holds what a whole render measures.
class AudioSongPeakTable : public ::testing::TestWithParam<int> {};

TEST_P(AudioSongPeakTable, HoldsTheWholeRendersPeak) {
    const int index = GetParam();
    const float measured = synth::MeasureSongPeak(Song(index), static_cast<std::uint32_t>(index), 44100);
    char entry[32];
    std::snprintf(entry, sizeof entry, "%a", static_cast<double>(measured));
    EXPECT_EQ(synth::SongPeak(index), measured) << "song " << index << ": the table's entry must become " << entry << "f";
}

INSTANTIATE_TEST_SUITE_P(AudioEverySong, AudioSongPeakTable, ::testing::Range(0, content::kSongCount));

}  // namespace
}  // namespace hop::testing
