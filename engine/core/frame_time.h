#pragma once
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

/// The clock of the frame loop. Game time is scaled; the unscaled clock drives autosaves.
struct FrameTime {
    float deltaTime = 0;          ///< duration of the previous frame, scaled, in seconds
    float unscaledDeltaTime = 0;
    double time = 0;              ///< game time at the start of this frame
    double unscaledTime = 0;
    float timeScale = 1;
    std::int64_t frameCount = 0;  ///< frames begun since the world was made
};

/// The application's display settings; on the headless platform they are only recorded.
struct AppSettings {
    int targetFrameRate = -1;  ///< -1: the platform's default
    int vSyncCount = 1;        ///< 0 turns vertical synchronisation off
    bool neverSleep = false;
    /// The game asked to end; the platform's loop stops after this frame.
    bool quitRequested = false;
    /// What a window of another shape than the game's shows beside the game's frame.
    Color barColor{0.05f, 0.04f, 0.10f, 1};
};

struct ScreenSize {
    int width = 540;
    int height = 960;
    float dpi = 160;
};

}  // namespace engine
