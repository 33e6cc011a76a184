#include "screens/GameManager.h"

#include "platform/core/GameObject.h"
#include "util/UtilCore.h"

void GameManager::Awake() {
    GameObject::DontDestroyOnLoad(&gameObject());
}

void GameManager::OnApplicationPause(bool pause) {
    Util::Log(pause ? "Application paused" : "Application unpaused");
}

void GameManager::OnApplicationQuit() {
    Util::Log("OnApplicationQuit");
}
