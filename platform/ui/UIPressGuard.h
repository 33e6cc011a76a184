#pragma once
#include "platform/core/Component.h"

class GameObject;

// Holds back the presses of the buttons on its object and under it until the object has
// stood still for kSettleSeconds of real time: from the moment it shows, while a play-once
// tween on it moves it (a screen sliding in) and for kSettleSeconds after that tween ends.
// For the screens that come up during play, where a tap or key meant for the game may land
// on one of their buttons. A held-back press does nothing, whether it is a tap, a key on the
// focused button or a controller's button; the tap still lands on the screen, so nothing
// under it reacts. A press acts when it goes down, so one held back does nothing when it is
// let go either, however late.
class UIPressGuard final : public Component {
public:
    static constexpr double kSettleSeconds = 0.4;

    // Whether a guard on the object or on one of its parents holds back its presses now.
    static bool HoldsBack(const GameObject& button);

    void OnEnable() override;
    void Update() override;

private:
    bool holdsBack() const;
    bool moving();
    void settled();

    double stillSince_ = -1;  // real time; -1 while a tween moves the object
    bool awaitsTweenEnd_ = false;
};
