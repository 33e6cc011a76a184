#pragma once
#include <chrono>
#include <optional>

#include "platform/core/Clock.h"

// Another clock's monotonic reading less the spans it was stopped for: while the window is
// hidden the game's clocks (scaled, unscaled and real time) stand still, so the first
// frame after it is shown again carries on from where the game was. The wall clock is
// the other clock's, unchanged.
class PausableClock final : public Clock {
public:
    explicit PausableClock(const Clock& inner) : inner_(inner) {}

    double monotonicSeconds() const override;
    std::chrono::system_clock::time_point wallTime() const override { return inner_.wallTime(); }

    // Each is idempotent: a second Stop while stopped changes nothing.
    void Stop();
    void Resume();
    bool stopped() const { return stoppedAt_.has_value(); }

private:
    const Clock& inner_;
    double skipped_ = 0;
    std::optional<double> stoppedAt_;  // the inner reading when stopped
};
