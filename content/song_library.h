#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "content/song_catalogue.h"

namespace hop::content {

/// The menu's song lists, in the order of its genre tabs; Mine holds the player's own songs,
/// where the platform can hand them over (HOP_MY_SONGS).
enum class SongList {
    All,
    Popular,
    Pop,
    Edm,
    Rock,
    Dance,
#if HOP_MY_SONGS
    Mine,
#endif
};
inline constexpr int kSongListCount = HOP_MY_SONGS ? 7 : 6;

/// The tab caption and the list object's name.
std::string_view ListName(SongList list);
/// The songs of a list in the order they stand in it: All holds every song, each genre list
/// its genre's songs, Popular our own pick; Mine none of ours.
std::vector<int> SongsOf(SongList list);
/// Songs that need no video: their entries are authored unlocked. The first song of a fresh
/// install is one of them.
bool IsFreeSong(int song);
/// The analytics event of choosing song 0 to 9, named after the song: "song_paper_lanterns".
std::string SongEventName(int song);
std::string_view GenreName(Genre genre);

}  // namespace hop::content
