#pragma once
#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/UITweener.h"

// Runs its child tweens together and finishes when every one of them has finished. It has
// no timer of its own: duration, delay, style and curve do nothing here.
//
// When it is created it registers itself on each child's finished-callbacks and disables
// the children; every entry must be set. Each enabling starts a clean run: the count goes
// back to 0 and every child is put back to its beginning and enabled. Children that finish
// while the composite is not running are not counted. Disabling it disables the children.
class TweenConcurrent : public UITweener {
public:
    std::vector<Ref<UITweener>> tweeners;
    int finishedTweensCount = 0;

    // The generic start: enabling starts the children.
    static TweenConcurrent* Begin(GameObject& object, float duration);

    // A child has finished: counts it, and once all have, disables this composite and then
    // runs its finished-callbacks.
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
    std::vector<bool> entryFinished_;  // per entry, in the current run
};
