#include "ui/TweenSequence.h"

#include <set>

TweenSequence* TweenSequence::Begin(GameObject& object, float duration) {
    return UITweener::Begin<TweenSequence>(object, duration);
}

void TweenSequence::Awake() {
    std::set<const UITweener*> wired;
    for (Ref<UITweener>& entry : tweeners) {
        UITweener* child = entry.get();
        if (!child) continue;
        // One callback a child, however often it is listed: the sequence knows whose turn it is.
        if (wired.insert(child).second) {
            child->AddOnFinished([self = Ref<TweenSequence>(this), child] {
                if (self) self->ChildFinished(child);
            });
        }
        child->setEnabled(false);
    }
}

void TweenSequence::OnEnable() {
    currentTweenIndex = 0;
    StartCurrent();
}

void TweenSequence::OnDisable() {
    for (Ref<UITweener>& entry : tweeners)
        if (UITweener* child = entry.get()) child->setEnabled(false);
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
