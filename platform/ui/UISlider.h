#pragma once
#include "platform/ui/UIWidget.h"

// A horizontal bar: the widget's colour as the track and `fillColor` over the part of it
// that the value covers, from the left.
class UISlider : public UIWidget {
public:
    Color fillColor{0.3f, 0.8f, 0.3f, 1};

    float value() const { return value_; }
    // Kept between 0 and 1.
    void setValue(float value);

    void Draw(UICanvas& canvas, const UIBasis& basis) const override;

private:
    float value_ = 1;
};
