/*
 * A click runs the object's handlers and stamps its time in the listener and in one variable
 * shared by all listeners, which the pressed look later compares with the frame's time.
 */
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

// The pressed look is drawn after the frame, as of the frame.
bool pressedRecently(double pressedAt) {
    // Negative means never pressed. Pressed at 10.0, a frame at 10.1 still shows it, one at 10.2
    // does not.
    return pressedAt >= 0 && Engine::current().frameRealtime() - pressedAt < UIClickListener::kPressedSeconds;
}
}  // namespace

bool UIClickListener::showsPressed() const {
    return pressedRecently(pressedAt_);
}

bool UIClickListener::AnyPressed() {
    return pressedRecently(g_lastPressAt);
}

void UIClickListener::Click() {
    if (UIPressGuard::HoldsBack(gameObject())) return;
    // The loop runs over a copy, so a handler may change onClick without invalidating the
    // iteration.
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
