#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"

namespace hop::app {

struct DesktopOptions {
    std::filesystem::path dataDir;  ///< empty: the user's data folder for the game
    std::string scene = "0";        ///< build index or name of the first scene
    bool autoplay = false;          ///< the bot plays; the mouse still works
    BotLevel botLevel = BotLevel::Human;
    std::uint64_t seed = 0;         ///< 0: a seed from the clock
    long frames = 0;                ///< quit after this many frames; 0: play until closed
    std::filesystem::path shot;     ///< with `frames`: the last frame is also written here as PNG
    std::filesystem::path replay;   ///< a recorded session to play through the window's input
    bool beat = false;         ///< --beat: turns beat mode on (the settings switch shows it)
    /// Songs of the player's own to bring into My songs (--song FILE); only read and copied.
    std::vector<std::filesystem::path> songs;
};

/// The game in a desktop window: SDL2 with OpenGL ES 3, OpenAL for sound, settings in the
/// user's data folder. Returns the process's exit code; without a display it says so in one
/// line on `err` and returns 1.
int RunDesktop(const DesktopOptions& options, std::ostream& err);

}  // namespace hop::app
