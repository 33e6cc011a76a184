#pragma once
#include <any>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/UIPanel.h"

class UINavigationController;

// The base of the behaviour a panel template carries so that a UINavigationController
// can hand it a payload when it pushes the panel, and the panel can pop itself.
class UIPanelController : public Component {
public:
    ~UIPanelController() override = 0;

    Ref<UINavigationController> _navigationController;
    Ref<UIPanel> _panel;

    UINavigationController* navigationController() const { return _navigationController.get(); }
    void setNavigationController(UINavigationController* navigator) { _navigationController = navigator; }
    UIPanel* panel() const { return _panel.get(); }

    // Asks the navigator that created this panel to pop the top panel.
    void PopPanel();

    // Called once, right after the navigator has created this panel; `payload` may be empty.
    virtual void OnPanelPushed(const std::any& payload);
    // Called when the component is created, once `panel` is set.
    virtual void OnAwake();

    void Awake() final;
};
