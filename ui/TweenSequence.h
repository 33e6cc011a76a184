#pragma once
#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/UITweener.h"

// Runs its child tweens one after another, in list order, and finishes after the last
// one. It has no timer of its own: duration, delay, style and curve do nothing here.
//
// When it is created it registers itself on each set child's finished-callbacks and
// disables the children. Each enabling starts a clean run from the first entry; every
// child is put back to its beginning when its turn comes. Entries that are not set are
// stepped over; a list without a set entry never finishes. Only the finish of the child
// whose turn it is moves the sequence on. Disabling it disables the children.
class TweenSequence : public UITweener {
public:
    std::vector<Ref<UITweener>> tweeners;
    int currentTweenIndex = 0;

    // The generic start: enabling starts the first child.
    static TweenSequence* Begin(GameObject& object, float duration);

    // The current child has finished: starts the next, or after the last one disables this
    // composite and then runs its finished-callbacks.
    void OnTweenFinished();

    void Awake() override;
    void Start() override {}
    void Update() override {}
    void OnEnable() override;
    void OnDisable() override;

protected:
    void OnUpdate(float /*factor*/, bool /*isFinished*/) override {}

private:
    void ChildFinished(const UITweener* child);
    // From currentTweenIndex on, the first set entry becomes current and starts; false
    // when there is none.
    bool StartCurrent();
};
