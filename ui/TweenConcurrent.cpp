#include "ui/TweenConcurrent.h"

#include <algorithm>
#include <set>
#include <string>

TweenConcurrent* TweenConcurrent::Begin(GameObject& object, float duration) {
    return UITweener::Begin<TweenConcurrent>(object, duration);
}

void TweenConcurrent::Awake() {
    std::set<const UITweener*> wired;
    for (size_t i = 0; i < tweeners.size(); ++i) {
        UITweener* child = tweeners[i].get();
        if (!child)
            throw MissingReferenceError("TweenConcurrent on \"" + gameObject().name() + "\": entry " +
                                        std::to_string(i) + " of tweeners is not set");
        // One callback a child, however often it is listed: its finish counts for each entry.
        if (wired.insert(child).second) {
            child->AddOnFinished([self = Ref<TweenConcurrent>(this), child] {
                if (self) self->ChildFinished(child);
            });
        }
        child->setEnabled(false);
    }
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
    for (Ref<UITweener>& entry : tweeners)
        if (UITweener* child = entry.get()) child->setEnabled(false);
}

void TweenConcurrent::ChildFinished(const UITweener* child) {
    for (size_t i = 0; i < tweeners.size() && isActiveAndEnabled(); ++i) {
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
