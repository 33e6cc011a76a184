#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"

class GameObject;

// Makes an object tappable. A tap goes to the topmost object (see UIDrawList) whose
// listener is enabled and whose own widget lies under the tap; inactive objects take no
// taps. A listener takes the taps over its widget even when it has no handlers, so an
// empty one blocks what lies below.
class UIClickListener final : public Component {
public:
    UIClickListener() : Component(Kind::ClickListener) {}

    // Handlers get the tapped object.
    using Handler = std::function<void(GameObject*)>;
    std::vector<Handler> onClick;

    // The object's listener, added when it has none; handlers already on it stay.
    static UIClickListener& Get(GameObject& object);

    // Runs the handlers registered now, in order, unless a UIPressGuard holds the object's
    // presses back. One that throws is reported to the engine's error sink and the rest
    // still run.
    void Click();

    // For kPressedSeconds of real time after a click, a listener with handlers shows as
    // pressed: the draw list draws its object and what lies below it darker (as of the
    // frame's start, Engine::frameRealtime).
    static constexpr double kPressedSeconds = 0.15;
    bool showsPressed() const;
    // Whether any listener may show as pressed now.
    static bool AnyPressed();

private:
    double pressedAt_ = -1;
};
