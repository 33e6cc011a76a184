#pragma once
#include "platform/core/FrameService.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/UIGeometry.h"

class Engine;
class GameObject;
class UICanvas;
class UIFocusGroup;

// The keyboard's and a controller's way through the screens: the focused button of the
// topmost focus group that shows (UIFocusGroup), moved by Tab, Down and Right (forward)
// and Shift+Tab, Up and Left (back), and pressed by Enter and Space (a controller's "A"
// arrives as Enter, its d-pad as the arrows). A press is a tap at the centre of the
// focused button, so it reaches the button as a tap would. A focused slider (UISlider)
// takes the left and right arrows instead, a step each and a press of it, and no Enter or
// Space; Up, Down and Tab still move on. The back key is not the focus's: the screens
// answer it as before.
//
// While a group shows, the keys it answers go to it alone; with none (a run in progress)
// they go to the game (the arrows hop). A tap hides the focus ring; the first move after it
// (Tab or an arrow) shows the ring again and does nothing else, so a player sees where the
// focus is before a key moves it, while Enter, Space and "A" press the focused button (the
// screen's main one, unless moved) at once and show the ring. The ring is drawn around the
// focused button's widget, over it and under what covers it.
class UIFocus final : public FrameService {
public:
    explicit UIFocus(Engine& engine);
    ~UIFocus() override;

    // The running engine's focus, attached on first use.
    static UIFocus& current();

    // The focused button, or none (no group shows, or none of its buttons can be pressed).
    GameObject* focused();
    bool ringShows() const { return ringShows_; }
    // Where the ring goes now, or nothing: for the drawing of the running engine's UI.
    static const GameObject* RingTarget();
    // The ring around `rect`: the round sprite around a square widget (an icon button),
    // the plate sprite around the others, both stretched over the rectangle grown by
    // kRingMargin; without the sprites, a plain glowing frame.
    static void DrawRing(UICanvas& canvas, const UIBasis& basis, const UIRect& rect);
    static constexpr float kRingMargin = 10;
    static constexpr const char* kRoundRingSprite = "Focus_Round";
    static constexpr const char* kPlateRingSprite = "Focus_Plate";

    void BeforeFrame() override {}
    bool CoversGame() const override { return false; }
    void HandleCoveredInput(const InputState& /*input*/) override {}
    void TakeInput(InputState& input) override;

private:
    // Follows the screens: the top group now, and a focus that can still be pressed.
    void refresh();

    Engine& engine_;
    UIFocus* previous_;
    Ref<UIFocusGroup> group_;
    Ref<GameObject> focused_;
    bool ringShows_ = true;
};
