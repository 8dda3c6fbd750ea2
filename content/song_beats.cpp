#include "content/song_beats.h"

#include "content/song_catalogue.h"
#if HOP_MY_SONGS
#include "services/my_songs.h"
#endif

namespace hop::content {

engine::BeatAnalysis SongBeats(int song) {
#if HOP_MY_SONGS
    // The player's own songs bring the beats their analysis found.
    if (MySongs::Instance) {
        if (const engine::BeatAnalysis* found = MySongs::Instance->Analysis(song)) return *found;
    }
#endif
    if (song < 0 || song >= kSongCount) return {};
    return {static_cast<double>(Songs()[static_cast<std::size_t>(song)].bpm), {}};
}

}  // namespace hop::content
