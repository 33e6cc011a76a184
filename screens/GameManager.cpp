#include "screens/GameManager.h"

#include "platform/core/GameObject.h"
#include "storage/Settings.h"
#include "util/UtilCore.h"

void GameManager::Awake() {
    GameObject::DontDestroyOnLoad(&gameObject());
}

void GameManager::OnApplicationPause(bool pause) {
    Util::Log(pause ? "Application paused" : "Application unpaused");
    // The app may not come back: what was committed goes to the disk now.
    if (pause) Settings::get().sync();
}

void GameManager::OnApplicationQuit() {
    Util::Log("OnApplicationQuit");
    Settings::get().sync();
}
