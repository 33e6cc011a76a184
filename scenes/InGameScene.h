#pragma once
#include "screens/SceneNames.h"

// The game itself, "InGameScene": the scrolling course with the drone, the clearing zone
// around the drone's start, the two halves of the screen's lower part as tap areas, the
// HUD (distance, best, coins, pause), the two countdowns, and the pause, save-me and
// game-over screens, run by InGameScript and DroneGameOverScript.
class InGameScene {
public:
    static constexpr const char* kName = SceneNames::kGame;
    // The objects that others find by name: the digest of a replay, the bot.
    static constexpr const char* kCourse = "ParllexaPlatForm";
    static constexpr const char* kDrone = "Hero";
    static constexpr const char* kPauseScreen = "PauseScreen";
    static constexpr const char* kSaveMeScreen = "SaveMeScreen";
    static constexpr const char* kGameOverScreen = "GameOverScreen";
    static constexpr const char* kResumeCountDown = "lbl_CountDown";
    static constexpr const char* kReplayCountDown = "lbl_ReplayCountDown";
    // Builds the scene into the running engine (registered under kName).
    static void Build();
};
