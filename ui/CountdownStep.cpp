/*
 * Puts a label into a step's starting state, then begins its timed move and shrink.
 */
#include "ui/CountdownStep.h"

#include "platform/core/GameObject.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/TweenScale.h"
#include "platform/ui/UILabel.h"

void CountdownStep::Show(UILabel& label, std::string text, Vector3 fromPos, Vector3 toPos, Vector3 scale,
                         float duration) {
    GameObject& object = label.gameObject();
    object.transform().setLocalScale({2, 2, 2});
    // The zero-duration tween places the label at fromPos first, so the timed move below sets off
    // from there.
    TweenPosition::Begin(object, 0, fromPos)->method = UITweener::Method::Linear;
    label.text = std::move(text);
    TweenPosition::Begin(object, duration, toPos)->method = UITweener::Method::Linear;
    TweenScale::Begin(object, duration, scale)->method = UITweener::Method::Linear;
}
