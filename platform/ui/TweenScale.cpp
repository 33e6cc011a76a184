/*
 * Resizes an object by blending each component of its local scale between two values.
 */
#include "platform/ui/TweenScale.h"

TweenScale* TweenScale::Begin(GameObject& object, float duration, Vector3 scale) {
    auto* tween = UITweener::Begin<TweenScale>(object, duration);
    // The start is the scale at this moment, so a tween begun midway continues without a jump.
    tween->from = object.transform().localScale();
    tween->to = scale;
    tween->FinishNowIfInstant();
    return tween;
}

void TweenScale::SetStartToCurrentValue() {
    from = transform().localScale();
}

void TweenScale::SetEndToCurrentValue() {
    to = transform().localScale();
}

void TweenScale::OnUpdate(float factor, bool /*isFinished*/) {
    transform().setLocalScale(Vector3::Lerp(from, to, factor));
}
