#pragma once
// The CPU time of the calling thread, for benchmarks on a machine that others share.
#include <time.h>

namespace hop::bench {

/// CPU milliseconds this thread has run: its own work, without other threads or the time the
/// machine gave to other programs.
inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

}  // namespace hop::bench
