#pragma once
#include "platform/core/Component.h"

// Groups the widgets of its object and of its descendants (down to the next panel). Panels
// draw in order of depth, and the widgets of one panel by their own depth, so a panel with
// a higher depth is on top of every widget of a lower one, and takes the taps there. A
// disabled panel hides its widgets.
class UIPanel : public Component {
public:
    UIPanel() : Component(Kind::Panel) {}

    int depth = 0;
};
