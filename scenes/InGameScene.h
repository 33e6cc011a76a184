#pragma once

// The game itself, "InGameScene": the scrolling course with the drone, the clearing zone
// around the drone's start, the two halves of the screen's lower part as tap areas, the
// HUD (distance, best, coins, pause), the two countdowns, and the pause, save-me and
// game-over screens, run by InGameScript and DroneGameOverScript.
class InGameScene {
public:
    static constexpr const char* kName = "InGameScene";
    // Builds the scene into the running engine (registered under kName).
    static void Build();
};
