#pragma once
#include "platform/ui/TransformTween.h"

// Turns the object between two sets of Euler angles (degrees), `from` to `to`, each step
// through the angles in between, so a tween from 0 to 360 makes a full turn.
class TweenRotation : public TransformTween<&Transform::localEulerAngles, &Transform::setLocalEulerAngles> {
public:
    // From the current rotation to `rotation`. The quaternion need not be of unit length:
    // it stands for the rotation its normalised form describes, so (0, 360, 0, 0) is a half
    // turn about the vertical axis. A duration of 0 or less lands there at once.
    static TweenRotation* Begin(GameObject& object, float duration, Quaternion rotation) {
        return BeginTo<TweenRotation>(object, duration, rotation.eulerAngles());
    }
};
