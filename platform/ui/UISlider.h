#pragma once
#include <functional>
#include <string>

#include "platform/ui/UIWidget.h"

// A horizontal bar: the widget's colour as the track and `fillColor` over the part of it
// that the value covers, from the left, with a knob at the value's point when it has a
// thumb sprite. With a click listener on its object it is a control the player moves: a
// tap on it puts the value where it lands and a drag that began on it follows the pointer
// (UIRoot), and while it has the keyboard's focus the left and right arrows move it a step
// (UIFocus). The player's changes, and only those, go to `onChange`.
class UISlider : public UIWidget {
public:
    Color fillColor{0.3f, 0.8f, 0.3f, 1};
    // The track's thickness, centred in the widget; 0 is the widget's height. A widget taller
    // than its track gives the fingers, and the focus ring, more room.
    int trackHeight = 0;
    // A sprite of the default atlas drawn `thumbSize` across at the value's point; the track
    // is shortened by half of it at each end, so the knob stays inside the widget.
    std::string thumbSprite;
    int thumbSize = 0;
    float step = 0.1f;
    // Drawn in greys, its fill and its knob, for a control whose switch is off; it still
    // takes the player's changes.
    bool greyed = false;
    std::function<void(float)> onChange;

    float value() const { return value_; }
    // Kept between 0 and 1 (NaN is 0); tells no one.
    void setValue(float value);
    // The value at the point of the track under `localX` (the track's ends are 0 and 1).
    void SlideTo(float localX);
    // `steps` steps up or down, to the next multiple of the step on the way.
    void Nudge(int steps);

    void Draw(UICanvas& canvas, const UIBasis& basis) const override;

private:
    UIRect trackRect() const;
    void change(float value);

    float value_ = 1;
};
