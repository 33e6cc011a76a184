/*
 * Awake filters the templates, maps them by name and pushes the first panel; pushes and pops then
 * work on the end of the panels vector. The pop methods share PopTop, which shows nothing itself,
 * and call ShowTop once at the end, so panels passed over on the way down are not activated.
 */
#include "ui/UINavigationController.h"

#include <stdexcept>

#include "platform/ui/UIPanel.h"
#include "ui/UIPanelController.h"

void UINavigationController::Awake() {
    _uiRoot = GetComponent<UIRoot>();
    // Must come before the map is filled, which dereferences every entry. Of two templates with
    // the same name the later one wins.
    std::erase_if(panelPrefabs,
                  [](const Template* t) { return !t || !t->prototype().GetComponent<UIPanel>(); });
    for (const Template* t : panelPrefabs) panelPrefabMap[t->name()] = t;
    PushPanel(rootPanelName);
}

GameObject* UINavigationController::topPanel() const {
    return panels.empty() ? nullptr : panels.back().get();
}

void UINavigationController::CheckName(std::string_view name) const {
    if (name.empty() || !panelPrefabMap.contains(name))
        throw std::invalid_argument("Unable to find panel: '" + std::string(name) + "'");
}

void UINavigationController::CheckRoot() const {
    if (!rootPanel) throw std::logic_error("No root panel found.");
}

void UINavigationController::PushPanel(const std::string& name, const std::any& payload) {
    CheckName(name);
    GameObject& parent = _uiRoot->gameObject();
    GameObject* panel = panelPrefabMap.find(name)->second->Instantiate(&parent);
    panel->setName(name);
    if (!rootPanel)
        rootPanel = panel;
    else if (GameObject* below = topPanel())
        below->SetActive(false);
    // Goes on the stack before the callback, so OnPanelPushed already finds this panel as
    // topPanel.
    panels.emplace_back(panel);
    if (auto* controller = panel->GetComponent<UIPanelController>()) {
        controller->setNavigationController(this);
        controller->OnPanelPushed(payload);
    }
}

GameObject* UINavigationController::PopTop() {
    GameObject* top = topPanel();
    // Callers check that more than one entry is left; pop_back on an empty vector is undefined.
    panels.pop_back();
    if (top) Object::Destroy(top);
    return top;
}

void UINavigationController::ShowTop() {
    if (GameObject* top = topPanel()) top->SetActive(true);
}

GameObject* UINavigationController::PopPanel() {
    CheckRoot();
    if (panels.size() <= 1) return nullptr;
    GameObject* popped = PopTop();
    ShowTop();
    return popped;
}

std::vector<GameObject*> UINavigationController::PopToPanel(const std::string& name) {
    CheckName(name);
    CheckRoot();
    std::vector<GameObject*> popped;
    while (panels.size() > 1) {
        GameObject* top = topPanel();
        // An entry that reads null never matches, so it is popped too and adds a null to the
        // result.
        if (top && top->name() == name) break;
        popped.push_back(PopTop());
    }
    if (!popped.empty()) ShowTop();
    return popped;
}

std::vector<GameObject*> UINavigationController::PopToRootPanel() {
    std::vector<GameObject*> popped;
    while (panels.size() > 1) popped.push_back(PopTop());
    if (!popped.empty()) ShowTop();
    return popped;
}
