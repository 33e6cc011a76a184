#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/ui/UITweener.h"

// A tween of one vector of the object's transform (read with Get, written with Set), from
// `from` to `to`: what the position, scale and rotation tweens have in common.
template <Vector3 (Transform::*Get)() const, void (Transform::*Set)(Vector3)>
class TransformTween : public UITweener {
public:
    Vector3 from{};
    Vector3 to{};

    void SetStartToCurrentValue() override { from = (transform().*Get)(); }
    void SetEndToCurrentValue() override { to = (transform().*Get)(); }

protected:
    // The Begin of a derived tween T: from the current value to `target`; a duration of 0
    // or less lands there at once.
    template <class T>
    static T* BeginTo(GameObject& object, float duration, Vector3 target) {
        T* tween = UITweener::Begin<T>(object, duration);
        tween->from = (object.transform().*Get)();
        tween->to = target;
        tween->FinishNowIfInstant();
        return tween;
    }

    void OnUpdate(float factor, bool /*isFinished*/) override {
        (transform().*Set)(Vector3::Lerp(from, to, factor));
    }
};
