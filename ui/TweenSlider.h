#pragma once
#include "platform/core/Object.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UITweener.h"

// Moves the value of the slider on its own object from `from` to `to`.
class TweenSlider : public UITweener {
public:
    float from = 0;
    float to = 1;
    Ref<UISlider> _slider;

    UISlider* slider() const { return _slider.get(); }

    float value();
    void setValue(float value);

    // Moves the object's slider from its current value to `value`. A duration of 0 or less
    // sets `value` at once and leaves the tween disabled.
    static TweenSlider* Begin(GameObject& object, float duration, float value);

    void Awake() override;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    // The slider, looked up again on the object when unset; none is a MissingReferenceError.
    UISlider& RequireSlider();
};
