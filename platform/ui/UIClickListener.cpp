#include "platform/ui/UIClickListener.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UIPressGuard.h"

UIClickListener& UIClickListener::Get(GameObject& object) {
    if (auto* listener = object.GetComponent<UIClickListener>()) return *listener;
    return *object.AddComponent<UIClickListener>();
}

namespace {
double g_lastPressAt = -1;

double now() {
    return Engine::current().realtimeSinceStartup();
}
}  // namespace

bool UIClickListener::showsPressed() const {
    return pressedAt_ >= 0 && now() - pressedAt_ < kPressedSeconds;
}

bool UIClickListener::AnyPressed() {
    return g_lastPressAt >= 0 && now() - g_lastPressAt < kPressedSeconds;
}

void UIClickListener::Click() {
    if (UIPressGuard::HoldsBack(gameObject())) return;
    const std::vector<Handler> handlers = onClick;
    if (!handlers.empty()) pressedAt_ = g_lastPressAt = now();
    for (const Handler& handler : handlers) {
        try {
            handler(&gameObject());
        } catch (...) {
            Engine::current().errorSink()("onClick of " + gameObject().name(), std::current_exception());
        }
    }
}
