#pragma once
#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "platform/dialog/AlertDialog.h"

class GameObject;
class UILabel;

// What the alert dialog looks like, drawn through the UI toolkit: a dimmed backdrop over
// the whole layout that takes every tap, and a dark panel (the atlas's "Panel_Bg" where it
// has one) with the title and the message centred and the two buttons side by side at its
// foot (negative at the left, positive at the right, on "Button_Blank" plates), the negative
// one focused first for the keyboard and a controller. Built on first need, on an object
// that survives scene loads.
class AlertDialogPanel {
public:
    // Over every panel of the game, below the ads' (AdOverlay::kPanelDepth).
    static constexpr int kPanelDepth = 900000;

    explicit AlertDialogPanel(std::function<void(const std::string& label)> onTap);

    // Shows this dialog, or nothing.
    void Show(const AlertDialog::Shown* shown);

private:
    void build();
    GameObject* button(GameObject& box, const char* name, float x, Ref<UILabel>& text);

    std::function<void(const std::string&)> onTap_;
    Ref<GameObject> root_;
    Ref<UILabel> title_;
    Ref<UILabel> message_;
    Ref<UILabel> positive_;
    Ref<UILabel> negative_;
};
