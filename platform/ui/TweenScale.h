#pragma once
#include "platform/core/Math.h"
#include "platform/ui/UITweener.h"

// Changes the object's local scale from `from` to `to`.
class TweenScale : public UITweener {
public:
    Vector3 from = Vector3::one();
    Vector3 to = Vector3::one();

    // From the current local scale to `scale`; a duration of 0 or less lands there at once.
    static TweenScale* Begin(GameObject& object, float duration, Vector3 scale);

    void SetStartToCurrentValue() override;
    void SetEndToCurrentValue() override;

protected:
    void OnUpdate(float factor, bool isFinished) override;
};
