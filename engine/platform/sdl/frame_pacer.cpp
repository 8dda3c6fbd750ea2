#include "engine/platform/sdl/frame_pacer.h"

#include <algorithm>

namespace engine {

double FramePacer::WaitAfterFrame(double now, int targetFrameRate, bool vSync) {
    int rate = targetFrameRate;
    if (rate <= 0) {
        if (vSync) {
            nextStart_ = -1;
            return 0;
        }
        rate = kDefaultRate;
    }
    const double period = 1.0 / rate;
    // Starts follow each other a period apart, so the rate holds on average; a frame that
    // overran by more than a period starts a fresh schedule instead of rushing to catch up.
    nextStart_ = (nextStart_ < 0 ? now : nextStart_) + period;
    if (nextStart_ < now - period) nextStart_ = now;
    return std::max(0.0, nextStart_ - now);
}

}  // namespace engine
