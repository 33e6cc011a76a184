#pragma once

// The names under which the game's two scenes are registered: the screens load them, the
// scene builders register under them.
struct SceneNames {
    static constexpr const char* kMenu = "SplashScene";
    static constexpr const char* kGame = "InGameScene";
};
