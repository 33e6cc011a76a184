#pragma once
#include "platform/ui/UIColorRect.h"

// The dimmed backdrop of a screen that slides in to its place from `slideDistance` away.
// It fades in as the screen comes: its alpha is the fraction of the way its parent (the
// screen) has come, in full once the screen stands at its place. Made taller than the
// layout by the slide above and below, it covers the whole screen, and takes its taps,
// wherever the screen stands on its way, so that no edge moves across the screen.
class UIBackdrop final : public UIColorRect {
public:
    float slideDistance = 0;

    void Draw(UICanvas& canvas, const UIBasis& basis) const override;
};
