/*
 * Stop freezes the reading and Resume adds the stopped span to skipped_: first stopped at 10 and
 * resumed at 15, it goes on from 10.
 */
#include "platform/window/PausableClock.h"

double PausableClock::monotonicSeconds() const {
    return stoppedAt_.value_or(inner_.monotonicSeconds()) - skipped_;
}

void PausableClock::Stop() {
    if (!stoppedAt_) stoppedAt_ = inner_.monotonicSeconds();
}

void PausableClock::Resume() {
    if (!stoppedAt_) return;
    skipped_ += inner_.monotonicSeconds() - *stoppedAt_;
    stoppedAt_.reset();
}
