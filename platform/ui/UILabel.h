#pragma once
#include <string>

#include "platform/ui/UIWidget.h"

// A line of text in the widget's colour. The text is the label's state: what was set is
// what reads back. It is drawn at `fontSize` layout units, aligned inside the widget's
// rectangle as `alignment` says and centred vertically; it may run over the rectangle.
class UILabel : public UIWidget {
public:
    std::string text;
    int fontSize = 32;
    TextAlignment alignment = TextAlignment::Center;
    // An outline `outlineWidth` layout units wide round the letters (0: none), so that the
    // text reads over anything behind it; its colour takes the label's alpha too.
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 1};

    void Draw(UICanvas& canvas, const UIBasis& basis) const override;
    bool DrawsInsideRect() const override { return false; }  // the text may run over
};
