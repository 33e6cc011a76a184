#pragma once
#include <chrono>
#include <cstdint>

#include "platform/core/Clock.h"

// A clock that reads another and tells a listener every value it handed out.
class RecordingClock final : public Clock {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void NoteMonotonic(double seconds) = 0;
        virtual void NoteWall(std::int64_t nanoseconds) = 0;
    };

    RecordingClock(const Clock& inner, Listener& listener) : inner_(inner), listener_(listener) {}

    double monotonicSeconds() const override;
    std::chrono::system_clock::time_point wallTime() const override;

private:
    const Clock& inner_;
    Listener& listener_;
};
