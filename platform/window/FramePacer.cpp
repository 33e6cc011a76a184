/*
 * Keeps a due time, next_, on a steady clock and sleeps up to it.
 */
#include "platform/window/FramePacer.h"

#include <thread>

FramePacer::FramePacer(double framesPerSecond)
    : period_(
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond))) {
}

void FramePacer::Wait() {
    const Clock::time_point now = Clock::now();
    if (next_ == Clock::time_point{} || now >= next_ + period_) {
        next_ = now + period_;
        return;
    }
    if (now < next_) std::this_thread::sleep_until(next_);
    // Counted from the due time, not from now, so oversleeping does not add up.
    next_ += period_;
}
