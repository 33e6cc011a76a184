#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class GameObject;
class HeroScript;

// What to do, told to a new player: at the start of each of a player's first kRuns runs the
// hint ("Tap left or right", an arrow on each half of the screen) shows until the first tap
// or arrow key. A fresh run is one that begins with the score at 0 (a continuation goes on
// from where the drone crashed); the runs are counted in the settings.
class FirstRunHint : public Component {
public:
    static constexpr int kRuns = 3;

    // Scene-wired.
    Ref<GameObject> m_Hint;
    Ref<GameObject> m_LeftButton;
    Ref<GameObject> m_RightButton;
    Ref<HeroScript> _HeroScript;

    void Start() override;
    void Update() override;

private:
    void beginRun();
    void dismiss(GameObject* /*tapped*/);

    bool dead_ = false;
};
