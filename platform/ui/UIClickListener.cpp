#include "platform/ui/UIClickListener.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

UIClickListener& UIClickListener::Get(GameObject& object) {
    if (auto* listener = object.GetComponent<UIClickListener>()) return *listener;
    return *object.AddComponent<UIClickListener>();
}

void UIClickListener::Click() {
    const std::vector<Handler> handlers = onClick;
    for (const Handler& handler : handlers) {
        try {
            handler(&gameObject());
        } catch (...) {
            Engine::current().errorSink()("onClick of " + gameObject().name(), std::current_exception());
        }
    }
}
