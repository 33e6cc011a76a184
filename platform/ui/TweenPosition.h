#pragma once
#include "platform/ui/TransformTween.h"

// Moves the object's local position from `from` to `to`.
class TweenPosition : public TransformTween<&Transform::localPosition, &Transform::setLocalPosition> {
public:
    // From the current local position to `position`; a duration of 0 or less lands there at once.
    static TweenPosition* Begin(GameObject& object, float duration, Vector3 position) {
        return BeginTo<TweenPosition>(object, duration, position);
    }
};
