#pragma once

// Small stand-ins for the game's two scenes, "SplashScene" and "InGameScene", built the
// way the game's scenes are: every field of the screen components wired, every object
// named after its field without the "m_" prefix, buttons laid out apart so that a tap at
// a button's centre reaches that button. The menu's persistent objects come from the
// fixtures' own templates. The tests reach everything through the components' fields and
// the scene names, so they run unchanged on the game's own scene builders.
class ScreenScenes {
public:
    ScreenScenes() = delete;
    // Registers both scenes with the running engine.
    static void Register();
};
