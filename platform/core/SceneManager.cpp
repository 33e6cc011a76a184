/*
 * Forwards scene registration, loading and the active scene's name to whichever engine is current
 * at the call, keeping no state.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/Engine.h"

void SceneManager::Register(std::string name, std::function<void()> builder) {
    Engine::current().RegisterScene(std::move(name), std::move(builder));
}
void SceneManager::LoadScene(std::string_view name) {
    Engine::current().LoadScene(name);
}
const std::string& SceneManager::activeSceneName() {
    return Engine::current().activeSceneName();
}
