#pragma once
#include <filesystem>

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

/// The song's clip "Songs/<number>", streamed from its copy through `open`, and its look
/// under "BG/<number>/..." and "Colors/<number>", those of its theme.
void RegisterMySong(engine::World& world, const MySong& song, const std::filesystem::path& folder,
                    const engine::AudioFileOpener& open);

/// Attaches the library of the player's songs to a world with the game's content, its folder
/// in the world's data folder; on a worker (the desktop) or stepped in the frame (headless).
MySongs& InstallMySongs(engine::World& world, engine::AudioFileOpener open, bool worker);

/// The built-in song whose look song `song` wears: itself for one of ours.
#if HOP_MY_SONGS
int ThemeLookOf(int song);
#else
inline int ThemeLookOf(int song) { return song; }
#endif

}  // namespace hop::content
