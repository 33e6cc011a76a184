/*
 * Turns an object by blending Euler angles, each component on its own, rather than quaternions.
 */
#include "platform/ui/TweenRotation.h"

TweenRotation* TweenRotation::Begin(GameObject& object, float duration, Quaternion rotation) {
    auto* tween = UITweener::Begin<TweenRotation>(object, duration);
    tween->from = object.transform().localEulerAngles();
    // The path follows these numbers, not the shortest turn: from 350 to 10 the halfway angle is
    // 180.
    tween->to = rotation.eulerAngles();
    tween->FinishNowIfInstant();
    return tween;
}

void TweenRotation::SetStartToCurrentValue() {
    from = transform().localEulerAngles();
}

void TweenRotation::SetEndToCurrentValue() {
    to = transform().localEulerAngles();
}

void TweenRotation::OnUpdate(float factor, bool /*isFinished*/) {
    transform().setLocalEulerAngles(Vector3::Lerp(from, to, factor));
}
