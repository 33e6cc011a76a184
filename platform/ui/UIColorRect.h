#pragma once
#include "platform/ui/UIWidget.h"

// A widget filled with its colour. One that fills the window (a screen's dimming) is taken
// as upright: its edges at the layout's edges go on to the window's.
class UIColorRect : public UIWidget {
public:
    void Draw(UICanvas& canvas, const UIBasis& basis) const override;

protected:
    // Fills the rectangle (on to the window's edges when it fills the window) with `color`.
    void Fill(UICanvas& canvas, const UIBasis& basis, Color color) const;
};
