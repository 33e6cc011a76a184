#pragma once
#include "platform/ui/TransformTween.h"

// Changes the object's local scale from `from` to `to`.
class TweenScale : public TransformTween<&Transform::localScale, &Transform::setLocalScale> {
public:
    TweenScale() { from = to = Vector3::one(); }

    // From the current local scale to `scale`; a duration of 0 or less lands there at once.
    static TweenScale* Begin(GameObject& object, float duration, Vector3 scale) {
        return BeginTo<TweenScale>(object, duration, scale);
    }
};
