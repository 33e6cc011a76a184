#include "platform/core/Input.h"

#include "platform/core/Engine.h"

bool Input::GetKeyDown(KeyCode key) {
    return Engine::current().input().frameKeys.contains(key);
}
