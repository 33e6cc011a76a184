/*
 * Hooks one callback onto a list of child tweens and switches the children off.
 */
#include "ui/CompositeChildren.h"

#include <set>

void CompositeChildren::Wire(const std::vector<Ref<UITweener>>& tweeners, const Finished& finished) {
    std::set<const UITweener*> wired;
    for (const Ref<UITweener>& entry : tweeners) {
        UITweener* child = entry.get();
        if (!child) continue;
        // insert() reports true only for a child's first entry. The lambda copies `finished`
        // because it outlives this call.
        if (wired.insert(child).second) child->AddOnFinished([finished, child] { finished(child); });
        child->setEnabled(false);
    }
}

void CompositeChildren::DisableAll(const std::vector<Ref<UITweener>>& tweeners) {
    for (const Ref<UITweener>& entry : tweeners)
        if (UITweener* child = entry.get()) child->setEnabled(false);
}
