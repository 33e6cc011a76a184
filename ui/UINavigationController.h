#pragma once
#include <any>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "platform/ui/UIRoot.h"

// A stack of panels made from named templates, on the object that carries the UI root.
// Pushing creates the named panel under the root and hides the one below it; popping
// destroys the top panel (at the end of the frame) and shows the one below again. The
// bottom of the stack is the root panel, pushed when the navigator is created; it is
// never popped.
class UINavigationController : public Component {
public:
    // Configured in the scene: the panel templates (only those whose root object carries a
    // UIPanel are kept) and the name of the one pushed first.
    std::vector<const Template*> panelPrefabs;
    std::string rootPanelName;

    Ref<GameObject> rootPanel;
    std::map<std::string, const Template*, std::less<>> panelPrefabMap;
    std::vector<Ref<GameObject>> panels;  // the stack, root panel first
    Ref<UIRoot> _uiRoot;

    UIRoot* uiRoot() const { return _uiRoot.get(); }
    // The panel on top; null while the stack is empty.
    GameObject* topPanel() const;

    // Creates the named panel on top. If it carries a UIPanelController, that learns its
    // navigator and gets `payload`. An unknown name is a std::invalid_argument.
    void PushPanel(const std::string& name, const std::any& payload = {});
    // Removes the top panel and shows the one below; returns the removed panel (destroyed
    // at the end of the frame). With the root panel alone on the stack nothing changes and
    // the result is null. Without a root panel it is a std::logic_error.
    GameObject* PopPanel();
    // Removes panels until the named one is on top (at most down to the root panel);
    // returns them, top first. Errors as for PushPanel and PopPanel.
    std::vector<GameObject*> PopToPanel(const std::string& name);
    // Removes every panel above the root panel; returns them, top first.
    std::vector<GameObject*> PopToRootPanel();

    void Awake() override;

private:
    void CheckName(std::string_view name) const;
    void CheckRoot() const;
    GameObject* PopTop();
    void ShowTop();
};
