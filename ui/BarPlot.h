#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/UIGeometry.h"

class UIColorRect;
class UILabel;

// The shape of a bar plot of whole numbers (scores), in layout units.
struct BarPlotStyle {
    int width = 600, height = 300;  // the whole plot, its labels included
    int labelSize = 30;             // the font size of every label
    int valueLabelWidth = 100;      // the column of the value axis's labels, at the left
    float barShare = 0.75f;         // of a bar's slot, the rest is the gap to the next
    int intervals = 3;              // between the value axis's ticks, at most
};

// Where everything of a bar plot goes, computed alone, so that the same plot can be drawn
// by the game's widgets (BarPlot) or on any other canvas. Positions are local to the plot,
// its origin at its centre, y up. The bars stand on the value axis's 0 from the left (the
// first value) to the right, in equal slots over the plot's width less the value labels;
// the axis runs up to a round value at or above the largest, with a tick and its label at
// each round step; the highest bar (the first of equal ones) is the best, with its value
// over it.
struct BarPlotLayout {
    struct Bar {
        UIRect rect;
        std::int32_t value = 0;
        bool best = false;
    };
    struct Tick {
        float y = 0;
        std::int64_t value = 0;  // up to a round value above the largest score
        UIRect label;            // right-aligned text
    };
    UIRect area;  // where the bars may stand: from the axis's 0 to its top
    std::vector<Bar> bars;
    std::vector<Tick> ticks;
    // Over the best bar, kept within the plot: its value. Empty without bars.
    UIRect bestLabel;
    std::string bestText;

    // Negative values stand as 0.
    static BarPlotLayout Of(const std::vector<std::int32_t>& values, const BarPlotStyle& style);
    // The step of the value axis for values up to `largest`: 1, 2 or 5 times a power of 10,
    // the smallest that needs at most `intervals` steps.
    static std::int32_t TickStep(std::int32_t largest, int intervals);
};

// A bar plot drawn by the game's renderer: coloured rectangles and labels on children of
// its object, laid out by BarPlotLayout. Show() places them afresh; its widgets draw at
// `depth` and above in the object's panel.
class BarPlot final : public Component {
public:
    BarPlotStyle style;
    int depth = 2;
    Color barColor{0.55f, 0.68f, 0.86f, 1};
    Color bestColor{0.96f, 0.45f, 0.18f, 1};
    Color axisColor{0.95f, 0.97f, 1, 0.9f};
    Color gridColor{0.95f, 0.97f, 1, 0.18f};
    Color labelColor{0.95f, 0.97f, 1, 1};

    void Show(const std::vector<std::int32_t>& values);
    const BarPlotLayout& layout() const { return layout_; }

private:
    UIColorRect& rect(std::size_t index);
    UILabel& label(std::size_t index);

    BarPlotLayout layout_;
    std::vector<Ref<UIColorRect>> rects_;  // the bars, then the grid lines and the axis
    std::vector<Ref<UILabel>> labels_;     // the ticks' values, then the best's
};
