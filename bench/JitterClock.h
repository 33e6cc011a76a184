#pragma once
#include <chrono>

#include "platform/core/Clock.h"

// A clock that jitters as a real one does: every read moves it on a little.
class JitterClock final : public Clock {
public:
    explicit JitterClock(const Clock& base) : base_(base) {}
    double monotonicSeconds() const override { return base_.monotonicSeconds() + (++reads_ % 7) * 1e-4; }
    std::chrono::system_clock::time_point wallTime() const override {
        return base_.wallTime() + std::chrono::microseconds(++reads_ * 37);
    }

private:
    const Clock& base_;
    mutable long reads_ = 0;
};
