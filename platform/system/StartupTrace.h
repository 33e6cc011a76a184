#pragma once
#include <string_view>

// Marks the steps of the program's start on standard error when the environment variable
// DRONE_STARTUP_TRACE is set (to anything), one line a step: "startup: STEP SECONDS", the
// seconds on the system's monotonic clock (CLOCK_MONOTONIC), which a program that starts
// this one reads as well, so it can time each step from its own exec. Unset, a mark costs
// a flag test.
class StartupTrace {
public:
    static void Mark(std::string_view step);
};
