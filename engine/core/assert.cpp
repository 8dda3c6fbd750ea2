/*
 * Prints the failure, with a colon before the message only if there is one, and flushes before
 * aborting.
 */
#include "engine/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void AssertFailed(const char* file, int line, const char* expression, const char* message) {
    std::fprintf(stderr, "%s:%d: HOP_ASSERT(%s) failed%s%s\n", file, line, expression, *message ? ": " : "", message);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine
