/*
 * Slides an object's local position along the straight line between two points, the factor
 * choosing the point on it.
 */
#include "platform/ui/TweenPosition.h"

TweenPosition* TweenPosition::Begin(GameObject& object, float duration, Vector3 position) {
    auto* tween = UITweener::Begin<TweenPosition>(object, duration);
    tween->from = object.transform().localPosition();
    tween->to = position;
    // Must follow both assignments, since an instant tween uses the end points right here.
    tween->FinishNowIfInstant();
    return tween;
}

void TweenPosition::SetStartToCurrentValue() {
    from = transform().localPosition();
}

void TweenPosition::SetEndToCurrentValue() {
    to = transform().localPosition();
}

void TweenPosition::OnUpdate(float factor, bool /*isFinished*/) {
    transform().setLocalPosition(Vector3::Lerp(from, to, factor));
}
