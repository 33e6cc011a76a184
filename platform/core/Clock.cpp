/*
 * Keeps one process-wide pointer to the installed clock and falls back to a static system clock
 * while that pointer is null. The pointer does not own its clock, which must outlive its
 * installation.
 */
#include "platform/core/Clock.h"

#include <atomic>

namespace {
const SystemClock g_systemClock;
std::atomic<const Clock*> g_installed{nullptr};
}  // namespace

const Clock& Clock::current() {
    const Clock* c = g_installed.load();
    return c ? *c : g_systemClock;
}

void Clock::install(const Clock* clock) {
    g_installed.store(clock);
}
const Clock* Clock::installed() {
    return g_installed.load();
}

double SystemClock::monotonicSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::chrono::system_clock::time_point SystemClock::wallTime() const {
    return std::chrono::system_clock::now();
}

std::chrono::system_clock::time_point ManualClock::wallTime() const {
    // The cast drops what is finer than the system clock's tick; elapsed_ keeps it, so short steps
    // do not pile up rounding loss.
    return wallStart_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                            std::chrono::duration<double>(elapsed_));
}
