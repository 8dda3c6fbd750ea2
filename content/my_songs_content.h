#pragma once
#include <string>
#include <memory>

#include "engine/audio/audio_file.h"
#include "services/my_songs.h"

namespace engine {
class World;
}

namespace hop::content {

/// The folder in the data folder that keeps the copies of the player's songs and their list.
inline constexpr const char* kMySongsFolder = "my_songs";

/// The built-in song whose look a song of the player's own wears: the one nearest in tempo
/// (folded into 90 to 180 BPM, where the library's songs lie) whose genre's energy is
/// nearest the song's loudness (quiet: Pop, then Dance, EDM, and loud: Rock).
int PickMySongTheme(double bpm, float rmsDb);

/// The song's clip "Songs/<number>", streamed from its copy `file` through `open`, and its look
/// under "BG/<number>/..." and "Colors/<number>", those of its theme.
void RegisterMySong(engine::World& world, const MySong& song, std::string file, const engine::AudioFileOpener& open);

/// Attaches the library of the player's songs to a world with the game's content, its folder
/// in the world's data folder; on a worker (the desktop) or stepped in the frame (headless).
MySongs& InstallMySongs(engine::World& world, engine::AudioFileOpener open, bool worker);
/// The same, kept where `shelf` keeps songs, stepped `framesPerStep` frames of audio a frame
/// (the browser, which has no threads and its own storage).
MySongs& InstallMySongs(engine::World& world, engine::AudioFileOpener open, std::shared_ptr<SongShelf> shelf,
                        long framesPerStep);

/// Whether the menu's My songs list offers a button that opens the platform's file chooser
/// (the browser's), where a song cannot be dropped on a window. Set before the menu is built.
void OfferSongPicker(bool offered);
bool SongPickerOffered();
/// The button's path in the menu scene, for the platform that answers its taps.
inline constexpr const char* kSongPickerPath = "Canvas/MainMenuPanel/AddSongBtn";

/// The built-in song whose look song `song` wears: itself for one of ours.
#if HOP_MY_SONGS
int ThemeLookOf(int song);
#else
inline int ThemeLookOf(int song) { return song; }
#endif

}  // namespace hop::content
