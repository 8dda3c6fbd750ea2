#include "engine/core/frame_driver.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

namespace {
// Display times summed in doubles land a hair short of a whole step now and then.
constexpr double kSlack = 1e-7;
}  // namespace

int FrameDriver::Frame(double now) {
    // The first frame steps once; after it, real time decides.
    const double gap = started_ ? std::clamp(now - last_, 0.0, kMaxGap) : kStep;
    started_ = true;
    last_ = now;
    residual_ += gap;
    int steps = static_cast<int>((residual_ + kSlack) / kStep);
    steps = std::min(steps, kMaxSteps);
    residual_ = std::max(0.0, residual_ - steps * kStep);
    // Time the steps could not take is let go, not run later in a rush.
    residual_ = std::min(residual_, kStep);
    for (int i = 0; i < steps; ++i) {
        if (beforeStep) beforeStep(world_);
        world_.Step(static_cast<float>(kStep), i == steps - 1);
    }
    if (steps == 0) world_.Redraw();
    return steps;
}

}  // namespace engine
