#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class GameObject;

// A screen's focus order for the keyboard and a controller: the buttons that Tab, Shift+Tab
// and the arrows move the focus through, in order. Of the groups that show, the one in the
// topmost panel has the focus (UIFocus). Each time the group's object is shown, the focus
// starts on `first` (the screen's main button), or on the first button of the order that
// can be pressed; a group that stays shown under another screen keeps its focus for when
// that screen goes. A button can be pressed while it is active with an enabled click
// listener; the others are passed over.
class UIFocusGroup final : public Component {
public:
    std::vector<Ref<GameObject>> order;
    Ref<GameObject> first;

    ~UIFocusGroup() override;
    void Awake() override;
    void OnEnable() override;

    // The live groups, in the order they woke.
    static const std::vector<UIFocusGroup*>& all();
    // The depth of the panel the group draws in (its own object's or the nearest above it).
    int panelDepth() const;
    static bool CanPress(const GameObject* button);
    // Where the focus goes when the group comes up: the remembered button, else `first`,
    // else the first of the order that can be pressed; none when no button can be.
    GameObject* StartingButton() const;
    // The button `step` places from `from` in the order (wrapping), passing over those that
    // cannot be pressed.
    GameObject* Step(const GameObject* from, int step) const;

    // The button that had the focus when the group was last on top.
    Ref<GameObject> remembered;
};
