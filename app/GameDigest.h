#pragma once
#include "platform/replay/ReplayFormat.h"

// What a replay compares of the game: the drone, the course's height, the score, the
// coins, the time scale and the screens that show. Read from the scene objects by name
// and from the settings, so it works in either scene.
class GameDigest {
public:
    static replay::Digest Take();
    // The run's result: score, best score and coins (the settings outlive the scene).
    static replay::Digest Result();
};
