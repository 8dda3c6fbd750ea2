#pragma once
#include <functional>

namespace engine {

class World;

/// Runs the game at its own pace whatever the display does. The platform calls Frame once
/// for every frame it shows, with the time on a monotonic clock: the real time since the
/// call before (at most kMaxGap, so a stall does not leap ahead) adds to a residual, as many
/// fixed steps of 1/60 s as fit run (at most kMaxSteps), and the last of them is drawn. A
/// display frame too short for a step draws the state as it stands. So the ball moves as
/// far in a second on a 50 Hz desktop as in a phone's browser at 144 Hz.
class FrameDriver {
public:
    static constexpr double kStep = 1.0 / 60.0;
    static constexpr int kMaxSteps = 4;
    static constexpr double kMaxGap = 0.25;

    explicit FrameDriver(World& world) : world_(world) {}

    /// One display frame at `now` seconds; returns the steps it ran.
    int Frame(double now);
    /// Runs before each step (a bot queues its input there).
    std::function<void(World&)> beforeStep;

private:
    World& world_;
    double last_ = 0;
    bool started_ = false;
    double residual_ = 0;
};

}  // namespace engine
