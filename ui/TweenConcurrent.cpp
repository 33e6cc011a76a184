#include "ui/TweenConcurrent.h"

#include <algorithm>
#include <string>

#include "ui/CompositeChildren.h"

TweenConcurrent* TweenConcurrent::Begin(GameObject& object, float duration) {
    return UITweener::Begin<TweenConcurrent>(object, duration);
}

void TweenConcurrent::Awake() {
    for (size_t i = 0; i < tweeners.size(); ++i)
        if (!tweeners[i])
            throw MissingReferenceError("TweenConcurrent on \"" + gameObject().name() + "\": entry " +
                                        std::to_string(i) + " of tweeners is not set");
    // A child listed twice finishes once and counts for both entries.
    CompositeChildren::Wire(tweeners, [self = Ref<TweenConcurrent>(this)](const UITweener* child) {
        if (self) self->ChildFinished(child);
    });
}

void TweenConcurrent::OnEnable() {
    finishedTweensCount = 0;
    entryFinished_.assign(tweeners.size(), false);
    for (Ref<UITweener>& entry : tweeners) {
        entry->ResetToBeginning();
        entry->setEnabled(true);
    }
}

void TweenConcurrent::OnDisable() {
    CompositeChildren::DisableAll(tweeners);
}

void TweenConcurrent::ChildFinished(const UITweener* child) {
    // Entries added to the list during a run take no part in it.
    for (size_t i = 0; i < std::min(tweeners.size(), entryFinished_.size()) && isActiveAndEnabled(); ++i) {
        if (tweeners[i].get() != child || entryFinished_[i]) continue;
        entryFinished_[i] = true;
        OnTweenFinished();
    }
}

void TweenConcurrent::OnTweenFinished() {
    ++finishedTweensCount;
    if (finishedTweensCount != static_cast<int>(tweeners.size())) return;
    // Disabled first, as a plain tween is: a callback may start the composite again.
    setEnabled(false);
    RunFinishedCallbacks();
}
