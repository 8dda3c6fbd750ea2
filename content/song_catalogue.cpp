/*
 * Holds the fixed table of built-in songs, each row giving title, genre, tempo, bars and key. A
 * row's position is the song's number, which also forms its "Songs/<number>" clip path and appears
 * in the hand-picked lists of the song library. Inserting or reordering rows therefore changes
 * which song those numbers mean, while appending one also needs kSongCount raised.
 */
#include "content/song_catalogue.h"

namespace hop::content {

// The table is built once, on the first call, and lives until the program ends, so the returned
// reference and the titles in it stay valid. As a worked length, song 0 has 48 bars, or 192 beats,
// which at 112 BPM last about 102.9 seconds.
const std::array<SongInfo, kSongCount>& Songs() {
    // Lengths run from about 60 to 120 seconds: bars x 4 beats at the tempo.
    static const std::array<SongInfo, kSongCount> kSongs = {{
        {"Paper Lanterns", Genre::Pop, 112, 48, 3},
        {"Neon Tide", Genre::Edm, 128, 56, 8},
        {"Gravel Road", Genre::Rock, 140, 52, 7},
        {"Mirror Ball", Genre::Dance, 122, 52, 0},
        {"Sugar Rush Hour", Genre::Pop, 118, 48, 5},
        {"Voltage Garden", Genre::Edm, 126, 60, 2},
        {"Broken Amp", Genre::Rock, 150, 60, 4},
        {"Velvet Floor", Genre::Dance, 120, 48, 10},
        {"Postcard Summer", Genre::Pop, 104, 44, 1},
        {"Pulse Divider", Genre::Edm, 132, 56, 6},
        {"Rust and Thunder", Genre::Rock, 136, 52, 9},
        {"Glitter Loop", Genre::Dance, 124, 52, 11},
        {"Bubblegum Skies", Genre::Pop, 116, 48, 3},
        {"Laser Orchard", Genre::Edm, 128, 52, 8},
        {"Highway Static", Genre::Rock, 144, 56, 7},
        {"Midnight Shuffle", Genre::Dance, 118, 48, 0},
        {"Lemonade Heart", Genre::Pop, 110, 44, 5},
        {"Circuit Bloom", Genre::Edm, 125, 56, 2},
        {"Garage Comet", Genre::Rock, 152, 60, 4},
        {"Disco Satellite", Genre::Dance, 121, 52, 10},
        {"Kite String", Genre::Pop, 100, 40, 1},
        {"Bassline Ferry", Genre::Edm, 130, 56, 6},
        {"Amplifier Moon", Genre::Rock, 138, 52, 9},
        {"Roller Rink", Genre::Dance, 119, 48, 11},
        {"Candy Telephone", Genre::Pop, 114, 48, 3},
        {"Hologram Rain", Genre::Edm, 127, 56, 8},
        {"Thunder Pedal", Genre::Rock, 146, 56, 7},
        {"Starlight Parade", Genre::Dance, 123, 52, 0},
        {"Daydream Avenue", Genre::Pop, 108, 44, 5},
        {"Subwoofer Sunrise", Genre::Edm, 129, 60, 2},
        {"Feedback Canyon", Genre::Rock, 142, 56, 4},
        {"Spotlight Spin", Genre::Dance, 120, 52, 10},
        {"Balloon Ride", Genre::Pop, 106, 44, 1},
        {"Quantum Drop", Genre::Edm, 131, 56, 6},
        {"Riff Raft", Genre::Rock, 148, 60, 9},
        {"Funky Escalator", Genre::Dance, 117, 48, 11},
        {"Firefly Chorus", Genre::Pop, 102, 40, 3},
        {"Afterglow Rave", Genre::Edm, 128, 60, 8},
    }};
    // Tempos here run from 100 to 152 BPM, inside the 90 to 180 range into which PickMySongTheme
    // folds an imported song's tempo before comparing.
    return kSongs;
}

}  // namespace hop::content
