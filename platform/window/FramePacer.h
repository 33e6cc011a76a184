#pragma once
#include <chrono>

// Holds the frame loop to a rate: each Wait sleeps until the next frame is due. A late
// frame does not make the next ones hurry; the schedule starts afresh from it.
class FramePacer {
public:
    explicit FramePacer(double framesPerSecond);
    void Wait();

private:
    using Clock = std::chrono::steady_clock;
    Clock::duration period_;
    Clock::time_point next_{};
};
