#pragma once

namespace engine {

/// Keeps the desktop loop at the game's target frame rate and says how long each frame
/// took. Times are seconds on a monotonic clock the caller reads, so tests can feed it.
class FramePacer {
public:
    /// The rate used when the game asks for none (-1) and nothing else paces the loop.
    static constexpr int kDefaultRate = 60;
    /// The longest frame time handed to the game: after a stall (a dragged window, a
    /// debugger) the game goes on where it was rather than leaping ahead.
    static constexpr double kMaxFrameTime = 1.0 / 15.0;

    /// Seconds to wait before the next frame starts, given the frame that just ended at
    /// `now`. With vSync on and no target the display paces the loop and this is 0.
    double WaitAfterFrame(double now, int targetFrameRate, bool vSync);
    /// Call when a frame begins: its frame time, held to [0, kMaxFrameTime].
    float BeginFrame(double now);

private:
    double nextStart_ = -1;
    double lastBegin_ = -1;
};

}  // namespace engine
