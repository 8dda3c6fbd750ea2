#pragma once
#include <array>
#include <string_view>

namespace hop::content {

enum class Genre { Pop, Edm, Rock, Dance };

/// One song of the library: what the synthesiser needs to make it and what the menu shows.
struct SongInfo {
    std::string_view title;
    Genre genre;
    int bpm;
    int bars;  ///< of four beats; the song loops after them
    int key;   ///< semitones above A

    float LengthSeconds() const { return static_cast<float>(bars) * 4.0f * 60.0f / static_cast<float>(bpm); }
};

inline constexpr int kSongCount = 38;

/// The 38 songs, numbered by their place here.
const std::array<SongInfo, kSongCount>& Songs();

}  // namespace hop::content
