#pragma once

namespace engine {

/// Keeps the desktop loop at the game's target frame rate when the display does not pace
/// it; how far the game steps in a frame is the frame driver's business. Times are seconds
/// on a monotonic clock the caller reads, so tests can feed it.
class FramePacer {
public:
    /// The rate used when the game asks for none (-1) and nothing else paces the loop.
    static constexpr int kDefaultRate = 60;

    /// Seconds to wait before the next frame starts, given the frame that just ended at
    /// `now`. With vSync on and no target the display paces the loop and this is 0.
    double WaitAfterFrame(double now, int targetFrameRate, bool vSync);

private:
    double nextStart_ = -1;
};

}  // namespace engine
