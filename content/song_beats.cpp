#include "content/song_beats.h"

#include "content/song_catalogue.h"

namespace hop::content {

engine::BeatAnalysis SongBeats(int song) {
    if (song < 0 || song >= kSongCount) return {};
    return {static_cast<double>(Songs()[static_cast<std::size_t>(song)].bpm), {}};
}

}  // namespace hop::content
