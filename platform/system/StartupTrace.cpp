/*
 * Prints a step's name and the monotonic time when tracing is on.
 */
#include "platform/system/StartupTrace.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

void StartupTrace::Mark(std::string_view step) {
    // Read once, at the first mark; later changes to the environment have no effect.
    static const bool enabled = std::getenv("DRONE_STARTUP_TRACE") != nullptr;
    if (!enabled) return;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // The explicit length is needed because a string_view need not end in a null.
    std::fprintf(stderr, "startup: %.*s %lld.%09ld\n", static_cast<int>(step.size()), step.data(),
                 static_cast<long long>(now.tv_sec), now.tv_nsec);
}
