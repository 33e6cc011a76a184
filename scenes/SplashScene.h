#pragma once
#include "screens/SceneNames.h"

// The main menu, "SplashScene": the sky with the game's title and a hovering drone, the
// play, settings and more-games buttons, and the overlays over them (privacy notice,
// settings, rate-us, more games), run by DroneSplashScene. Its GameInitializer makes the
// persistent managers the first time the menu opens.
class SplashScene {
public:
    static constexpr const char* kName = SceneNames::kMenu;
    // The overlays, which a replay's digest finds by name.
    static constexpr const char* kPrivacyScreen = "PrivacyContainer";
    static constexpr const char* kSettingsScreen = "SeetingsScreen";
    static constexpr const char* kRateUsScreen = "RateUsScreen";
    static constexpr const char* kMoreGamesScreen = "MoreGameScreen";
    // Builds the scene into the running engine (registered under kName).
    static void Build();
};
