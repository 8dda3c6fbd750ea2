/*
 * Answers which built-in songs stand in each menu list, which are free, and what lists, genres and
 * analytics events are called. Genre lists are worked out from the catalogue on each call, so they
 * follow its changes. The popular and free picks are fixed song numbers and must be checked by
 * hand when catalogue rows move.
 */
#include "content/song_library.h"

#include <algorithm>

namespace hop::content {

namespace {

// A mix of genres and tempos that plays well on a first run; led by the first song.
constexpr std::array<int, 10> kPopular = {17, 5, 3, 13, 19, 4, 22, 1, 27, 12};
// One per genre, the fresh install's song and a Popular one: enough to play without a video.
constexpr std::array<int, 6> kFree = {0, 1, 2, 3, 12, 17};

// No range check: `song` must be 0 to kSongCount - 1, as the loop in SongsOf ensures.
bool InGenre(int song, Genre genre) { return Songs()[static_cast<std::size_t>(song)].genre == genre; }

}  // namespace

std::string_view ListName(SongList list) {
    switch (list) {
        case SongList::All: return "All";
        case SongList::Popular: return "Popular";
        case SongList::Pop: return "Pop";
        case SongList::Edm: return "Edm";
        case SongList::Rock: return "Rock";
        case SongList::Dance: return "Dance";
#if HOP_MY_SONGS
        case SongList::Mine: return "My songs";
#endif
    }
    return "All";
}

std::string_view GenreName(Genre genre) {
    switch (genre) {
        case Genre::Pop: return "Pop";
        case Genre::Edm: return "EDM";
        case Genre::Rock: return "Rock";
        case Genre::Dance: return "Dance";
    }
    return "Pop";
}

// Popular returns early to keep its hand-made order; the other lists come out in ascending song
// number. The player's own list matches no condition below and so comes back empty.
std::vector<int> SongsOf(SongList list) {
    std::vector<int> songs;
    if (list == SongList::Popular) return {kPopular.begin(), kPopular.end()};
    for (int song = 0; song < kSongCount; ++song) {
        const bool member = list == SongList::All || (list == SongList::Pop && InGenre(song, Genre::Pop)) ||
                            (list == SongList::Edm && InGenre(song, Genre::Edm)) ||
                            (list == SongList::Rock && InGenre(song, Genre::Rock)) ||
                            (list == SongList::Dance && InGenre(song, Genre::Dance));
        if (member) songs.push_back(song);
    }
    return songs;
}

bool IsFreeSong(int song) { return std::find(kFree.begin(), kFree.end(), song) != kFree.end(); }

// A number outside the catalogue gives the bare prefix "song_".
std::string SongEventName(int song) {
    std::string name = "song_";
    if (song < 0 || song >= kSongCount) return name;
    for (char c : Songs()[static_cast<std::size_t>(song)].title) {
        if (c == ' ') {
            name += '_';
        } else if (c >= 'A' && c <= 'Z') {
            // Plain ASCII arithmetic keeps event names independent of the locale; characters
            // outside letters, digits and spaces are dropped.
            name += static_cast<char>(c - 'A' + 'a');
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            name += c;
        }
    }
    return name;
}

}  // namespace hop::content
