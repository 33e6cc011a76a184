#pragma once
#include <string>
#include <vector>

#include "platform/ui/UIWidget.h"

// A line of text in the widget's colour. The text is the label's state: what was set is
// what reads back. It is drawn at `fontSize` layout units, aligned inside the widget's
// rectangle as `alignment` says and centred vertically; it may run over the rectangle.
class UILabel : public UIWidget {
public:
    std::string text;
    int fontSize = 32;
    TextAlignment alignment = TextAlignment::Center;
    // Whether the text breaks at its spaces into lines that each fit the rectangle's width
    // as the canvas measures them (a word wider than that stands alone on its line), kept
    // kLineSpacing font sizes apart: the last line along the rectangle's foot, the others
    // above it, so a text at the foot of the screen grows upwards.
    bool wrapsUpwards = false;
    static constexpr float kLineSpacing = 1.25f;
    struct Line {
        std::string text;
        UIRect box;  // local: the rectangle, or with wrapsUpwards the line's own band of it
    };
    // The lines the label draws on `canvas` through `basis`, top first: the text alone in
    // the rectangle unless it wraps.
    std::vector<Line> Lines(UICanvas& canvas, const UIBasis& basis) const;
    // An outline `outlineWidth` layout units wide round the letters (0: none), so that the
    // text reads over anything behind it; its colour takes the label's alpha too.
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 1};

    void Draw(UICanvas& canvas, const UIBasis& basis) const override;
    bool DrawsInsideRect() const override { return false; }  // the text may run over

private:
    void DrawLine(UICanvas& canvas, const UIBasis& basis, const Line& line) const;
};
