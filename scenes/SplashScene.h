#pragma once

// The main menu, "SplashScene": the sky with the game's title and a hovering drone, the
// play, settings and more-games buttons, and the overlays over them (privacy notice,
// settings, rate-us, more games), run by DroneSplashScene. Its GameInitializer makes the
// persistent managers the first time the menu opens.
class SplashScene {
public:
    static constexpr const char* kName = "SplashScene";
    // Builds the scene into the running engine (registered under kName).
    static void Build();
};
