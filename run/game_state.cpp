/*
 * Gives each run state and each player state a fixed name as text; a value outside the enum falls
 * through the switch and comes back as "Unknown", so the result is never null.
 */
#include "run/game_state.h"

namespace hop {

const char* ToString(GameState state) {
    switch (state) {
        case GameState::Prepare: return "Prepare";
        case GameState::Playing: return "Playing";
        case GameState::Revive: return "Revive";
        case GameState::GameOver: return "GameOver";
    }
    return "Unknown";
}

}  // namespace hop

#include "run/player_state.h"

namespace hop {

const char* ToString(PlayerState state) {
    switch (state) {
        case PlayerState::Prepare: return "Prepare";
        case PlayerState::Living: return "Living";
        case PlayerState::Die: return "Die";
    }
    return "Unknown";
}

}  // namespace hop
