#pragma once
#include "platform/core/Component.h"

class Template;

// In the first scene: creates the persistent objects "GameManager" and "AdsAndroidManager"
// once per run of the program; later entries find them by name and create nothing.
class GameInitializer : public Component {
public:
    const Template* m_GameManager = nullptr;
    const Template* m_AdsAndroidManager = nullptr;

    void Awake() override;
    void Start() override;

private:
    void CreatePersistentObjects();
};
