/*
 * Turns stepped movement into a drawn offset that is recomputed for each time passed to Apply.
 */
#include "game/DrawnMotion.h"

#include <algorithm>

#include "platform/core/Transform.h"

void DrawnMotion::Aim(Vector3 next, double now, double until) {
    aimed_ = true;
    from_ = transform_->localPosition();
    to_ = next;
    start_ = now;
    end_ = until;
    Apply(now);
}

void DrawnMotion::Hold() {
    aimed_ = false;
    transform_->setDrawnOffset({});
}

void DrawnMotion::Apply(double now) {
    // A position other than the one Aim saw means something else moved the object, so the offset
    // is dropped.
    if (!aimed_ || transform_->localPosition() != from_) {
        Hold();
        return;
    }
    transform_->setDrawnOffset((to_ - from_) * Progress(start_, end_, now));
}

float DrawnMotion::Progress(double start, double end, double now) {
    if (end <= start) return now > start ? 1.f : 0.f;
    // From 2 to 2.08, the time 2.02 gives 0.25.
    return static_cast<float>(std::clamp((now - start) / (end - start), 0.0, 1.0));
}
