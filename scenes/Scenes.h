#pragma once

class Engine;

// The game's scenes and templates, made known to an engine: "SplashScene" (the main menu,
// where the program opens) and "InGameScene", the persistent managers' templates and the
// course's templates found by resource path.
class Scenes {
public:
    static void RegisterAll(Engine& engine);
};
