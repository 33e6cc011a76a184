/*
 * Each call reads the wrapped clock once, so the listener is told exactly the value that the
 * caller gets.
 */
#include "platform/replay/RecordingClock.h"

double RecordingClock::monotonicSeconds() const {
    const double value = inner_.monotonicSeconds();
    listener_.NoteMonotonic(value);
    return value;
}

std::chrono::system_clock::time_point RecordingClock::wallTime() const {
    const auto value = inner_.wallTime();
    listener_.NoteWall(value.time_since_epoch().count());
    return value;
}
