#pragma once

namespace hop {

/// The state of a run.
enum class GameState { Prepare = 0, Playing = 1, Revive = 2, GameOver = 3 };

const char* ToString(GameState state);

}  // namespace hop
