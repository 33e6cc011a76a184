#pragma once
#include "platform/core/Math.h"
#include "platform/ui/UITweener.h"

// Moves the object's local position from `from` to `to`.
class TweenPosition : public UITweener {
public:
    Vector3 from{};
    Vector3 to{};

    // From the current local position to `position`; a duration of 0 or less lands there at once.
    static TweenPosition* Begin(GameObject& object, float duration, Vector3 position);

    void SetStartToCurrentValue() override;
    void SetEndToCurrentValue() override;

protected:
    void OnUpdate(float factor, bool isFinished) override;
};
