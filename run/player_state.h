#pragma once

namespace hop {

/// The state of the ball.
enum class PlayerState { Prepare = 0, Living = 1, Die = 2 };

const char* ToString(PlayerState state);

}  // namespace hop
