#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UIGeometry.h"

class UICanvas;

// A rectangle of the UI: its size in layout units, its depth among the widgets of its
// panel (higher draws on top), a colour and an alpha. The plain widget draws nothing: it is
// a measured area (a play field, a tap area); the widget kinds derived from it draw.
// Widgets draw only under a UIRoot, and only while enabled on an active object.
class UIWidget : public Component {
public:
    UIWidget() : Component(Kind::Widget) {}

    int width = 100;
    int height = 100;
    int depth = 0;
    // The point of the rectangle that sits at the object's position, as fractions of the
    // size from the bottom-left corner: (0.5, 0.5) is the centre, (0.5, 0) the bottom edge.
    Vector2 pivot{0.5f, 0.5f};
    Color color{};
    float alpha = 1;
    // A backdrop (the sky, a screen's dimming): drawn over the whole window, also in the
    // bars beside or above and below the layout area that a window of another shape leaves,
    // by the kinds that can (textures grow by whole tiles, colour rectangles fill it). With
    // a click listener it takes every tap in those bars.
    bool fillsWindow = false;
    // Drawn whole where it reaches past the layout area into those bars, which cut the
    // others off at the layout's edge (a cloud passing the edge).
    bool drawsBeyondLayout = false;
    // The taps in those bars that the widget takes besides those on it: the ones left or
    // right of the layout's centre line (a run's tap areas, which the bars extend).
    enum class BarTaps { None, Left, Right };
    BarTaps barTaps = BarTaps::None;

    // The rectangle in the object's local units.
    UIRect localRect() const;
    // The colour to draw with: `color` with `alpha` applied.
    Color drawColor() const;

    virtual void Draw(UICanvas& canvas, const UIBasis& basis) const;
    // Whether everything Draw puts on the canvas lies inside localRect(), so that a widget
    // whose rectangle is off the screen can be left out of the drawing. A kind that may draw
    // beyond its rectangle says no.
    virtual bool DrawsInsideRect() const { return true; }
};
