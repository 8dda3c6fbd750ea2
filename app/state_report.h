#pragma once
#include <string>

namespace engine {
class World;
}

namespace hop::app {

/// The game's state as one JSON object: the scene, the frame and time, the run state, the
/// score, best score and coins, the revive and restart flags (null where absent), the level
/// the bot plays at (null when it does not), whether the game asked to quit, whether a
/// full-screen ad is up and the note on screen.
std::string StateReport(engine::World& world, const char* botLevel);

}  // namespace hop::app
