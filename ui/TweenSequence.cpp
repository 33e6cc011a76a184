#include "ui/TweenSequence.h"

#include "ui/CompositeChildren.h"

TweenSequence* TweenSequence::Begin(GameObject& object, float duration) {
    return UITweener::Begin<TweenSequence>(object, duration);
}

void TweenSequence::Awake() {
    // A child listed twice gets one callback: the sequence knows whose turn it is.
    CompositeChildren::Wire(tweeners, [self = Ref<TweenSequence>(this)](const UITweener* child) {
        if (self) self->ChildFinished(child);
    });
}

void TweenSequence::OnEnable() {
    currentTweenIndex = 0;
    StartCurrent();
}

void TweenSequence::OnDisable() {
    CompositeChildren::DisableAll(tweeners);
}

bool TweenSequence::StartCurrent() {
    const int count = static_cast<int>(tweeners.size());
    while (currentTweenIndex < count && !tweeners[static_cast<size_t>(currentTweenIndex)])
        ++currentTweenIndex;
    if (currentTweenIndex >= count) return false;
    UITweener& child = *tweeners[static_cast<size_t>(currentTweenIndex)];
    child.ResetToBeginning();
    child.setEnabled(true);
    return true;
}

void TweenSequence::ChildFinished(const UITweener* child) {
    const auto index = static_cast<size_t>(currentTweenIndex);
    if (isActiveAndEnabled() && index < tweeners.size() && tweeners[index].get() == child) OnTweenFinished();
}

void TweenSequence::OnTweenFinished() {
    ++currentTweenIndex;
    if (StartCurrent()) return;
    // Disabled first, as a plain tween is: a callback may start the composite again.
    setEnabled(false);
    RunFinishedCallbacks();
}
