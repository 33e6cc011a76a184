/*
 * Turns the state of the game into named texts that a replay can compare one by one. Take starts
 * from the three numbers of Result and adds the scene, positions, clocks and screens.
 */
#include "app/GameDigest.h"

#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "scenes/InGameScene.h"
#include "scenes/SplashScene.h"
#include "storage/Settings.h"

namespace {
// The screens and countdowns of both scenes, in a fixed order.
constexpr const char* kScreens[] = {
    SplashScene::kPrivacyScreen,   SplashScene::kSettingsScreen,  SplashScene::kRateUsScreen,
    SplashScene::kMoreGamesScreen, InGameScene::kPauseScreen,     InGameScene::kSaveMeScreen,
    InGameScene::kGameOverScreen,  InGameScene::kResumeCountDown, InGameScene::kReplayCountDown};

// Three decimals set how fine the comparison is: 1.2341 and 1.2344 both give "1.234" and count as
// equal.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

std::string position(const char* name) {
    const GameObject* object = GameObject::Find(name);
    // A missing object gets a word of its own, so it can't be mistaken for one at "0.000,0.000".
    if (!object) return "none";
    const Vector3 p = object->transform().localPosition();
    return number(p.x) + "," + number(p.y);
}
}  // namespace

replay::Digest GameDigest::Result() {
    const Settings& settings = Settings::get();
    return {{"score", std::to_string(settings.iCurrentScore())},
            {"best", std::to_string(settings.iBestScore())},
            {"coins", std::to_string(settings.iCoin())}};
}

replay::Digest GameDigest::Take() {
    replay::Digest digest = Result();
    digest["scene"] = SceneManager::activeSceneName();
    digest["drone"] = position(InGameScene::kDrone);
    digest["course"] = position(InGameScene::kCourse);
    digest["timeScale"] = std::to_string(Time::timeScale());
    // The clock goes on in every frame, paused or not: a run's end moved to another frame shows.
    digest["realtime"] = number(Time::realtimeSinceStartup());
    std::string screens;
    // Walking the fixed list, not the scene, gives the same screens the same text in whatever
    // order they were opened.
    for (const char* name : kScreens) {
        if (!GameObject::Find(name)) continue;
        if (!screens.empty()) screens += ' ';
        screens += name;
    }
    digest["screens"] = screens.empty() ? "none" : screens;
    return digest;
}
