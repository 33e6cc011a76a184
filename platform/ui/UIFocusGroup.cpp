/*
 * Keeps a list of the focus groups and answers, for one group, which button takes the focus first
 * and which comes next. A group enters the list when it wakes and leaves it in its destructor, so
 * a group that is merely switched off is still listed. Whether a button can be pressed is tested
 * afresh at each question, so buttons may come and go between calls.
 */
#include "platform/ui/UIFocusGroup.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIFocus.h"
#include "platform/ui/UIPanel.h"

namespace {
std::vector<UIFocusGroup*>& registry() {
    static std::vector<UIFocusGroup*> groups;
    return groups;
}
}  // namespace

UIFocusGroup::~UIFocusGroup() {
    std::erase(registry(), this);
}

void UIFocusGroup::Awake() {
    registry().push_back(this);
    UIFocus::current();  // the engine's keys reach the group through it
}

void UIFocusGroup::OnEnable() {
    remembered = nullptr;
}

const std::vector<UIFocusGroup*>& UIFocusGroup::all() {
    return registry();
}

int UIFocusGroup::panelDepth() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (const auto* panel = o->GetComponent<UIPanel>()) return panel->depth;
    return 0;
}

bool UIFocusGroup::CanPress(const GameObject* button) {
    if (!button || !button->activeInHierarchy()) return false;
    const auto* listener = button->GetComponent<UIClickListener>();
    return listener && listener->enabled();
}

GameObject* UIFocusGroup::StartingButton() const {
    if (CanPress(remembered.get())) return remembered.get();
    if (CanPress(first.get())) return first.get();
    for (const Ref<GameObject>& button : order)
        if (CanPress(button.get())) return button.get();
    return nullptr;
}

GameObject* UIFocusGroup::Step(const GameObject* from, int step) const {
    const int n = static_cast<int>(order.size());
    if (n == 0) return nullptr;
    int at = 0;
    while (at < n && order[at].get() != from) ++at;
    // A `from` that is not in the order enters it at the starting button, whatever the step.
    if (at == n) return StartingButton();
    for (int i = 1; i <= n; ++i) {
        // Adding n lifts a negative remainder: with n = 4, at = 0 and step = -1, -1 % 4 is -1 and
        // becomes 3. At i = n the walk is back on `from`, so a lone button can keep the focus.
        GameObject* candidate = order[((at + step * i) % n + n) % n].get();
        if (CanPress(candidate)) return candidate;
    }
    return nullptr;
}
