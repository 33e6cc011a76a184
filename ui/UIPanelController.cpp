/*
 * Awake looks up the UIPanel before the OnAwake hook runs; PopPanel goes through the navigator set
 * during the push and throws when there is none.
 */
#include "ui/UIPanelController.h"

#include "ui/UINavigationController.h"

UIPanelController::~UIPanelController() = default;

void UIPanelController::PopPanel() {
    if (!_navigationController) throw MissingReferenceError("the panel was not pushed by a navigator");
    _navigationController->PopPanel();
}

void UIPanelController::OnPanelPushed(const std::any& /*payload*/) {}

void UIPanelController::OnAwake() {}

void UIPanelController::Awake() {
    _panel = GetComponent<UIPanel>();
    OnAwake();
}
