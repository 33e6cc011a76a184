/*
 * Each step writes a linear mix of from and to into the slider, fetched through RequireSlider on
 * every access.
 */
#include "ui/TweenSlider.h"

void TweenSlider::Awake() {
    _slider = GetComponent<UISlider>();
}

UISlider& TweenSlider::RequireSlider() {
    return OwnComponent(_slider, "TweenSlider", "slider");
}

float TweenSlider::value() {
    return RequireSlider().value();
}

void TweenSlider::setValue(float value) {
    RequireSlider().setValue(value);
}

TweenSlider* TweenSlider::Begin(GameObject& object, float duration, float value) {
    auto* tween = UITweener::Begin<TweenSlider>(object, duration);
    tween->from = tween->value();
    tween->to = value;
    tween->FinishNowIfInstant();
    return tween;
}

void TweenSlider::OnUpdate(float factor, bool /*isFinished*/) {
    // With from 2 and to 6, a factor of 0.25 gives 1.5 + 1.5 = 3.
    RequireSlider().setValue(to * factor + (1 - factor) * from);
}
