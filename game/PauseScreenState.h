#pragma once
#include "platform/core/Component.h"

// What the flight controller asks of the in-game screens controller: whether the pause
// screen shows (taps do not fly then). The screens controller (DroneGameOverScript, in
// screens/, a layer above game/) implements it, so game/ needs nothing of screens/.
class PauseScreenState : public Component {
public:
    virtual bool PauseScreenShows() const = 0;
};
