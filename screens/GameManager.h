#pragma once
#include "platform/core/Component.h"

// The component of the persistent "GameManager" object: keeps it alive across scene loads
// and notes the application's pause, resume and quit. At a pause and at the quit the game's
// progress is synced to the disk, and a commit that failed is tried again.
class GameManager : public Component {
public:
    void Awake() override;
    void InitPlayPhone() {}
    void OnApplicationPause(bool pause) override;
    void OnApplicationQuit() override;
};
