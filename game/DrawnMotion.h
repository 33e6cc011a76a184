#pragma once
#include "platform/core/Math.h"

class Transform;

// What is drawn of an object that the game moves in timed steps: between two steps it is
// drawn moving evenly from the position the last step set towards the one the next step will
// set, and reaches it at that step's time. Its local position stays the stepped one; the
// difference is the transform's drawn offset. Nothing waits: a step shows at once, and
// what comes after it is drawn ahead of it.
class DrawnMotion {
public:
    explicit DrawnMotion(Transform& transform) : transform_(&transform) {}

    // The next step is to set the local position `next` at game time `until`; from `now` on
    // the object is drawn on its way there from where it stands.
    void Aim(Vector3 next, double now, double until);
    // No step is coming: the object is drawn where it stands.
    void Hold();
    // Sets the drawn offset for game time `now`. Once something else has moved the object,
    // the aim no longer holds and it is drawn where it stands.
    void Apply(double now);

    // How far along the way from `start` to `end` the time `now` is, from 0 to 1; a step due
    // at once (end at start) is reached by any later time.
    static float Progress(double start, double end, double now);

private:
    Transform* transform_;
    bool aimed_ = false;
    Vector3 from_{}, to_{};
    double start_ = 0, end_ = 0;
};
