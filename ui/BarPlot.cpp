/*
 * Turns a list of whole numbers into a bar plot in two stages. BarPlotLayout::Of computes each
 * position from the values and the style alone, without touching a widget. BarPlot::Show stores
 * that layout and copies it onto rectangles and labels taken by index from two pools, which grow
 * on demand and are reused by later calls. Whatever a call leaves over in the pools is hidden, not
 * destroyed.
 */
#include "ui/BarPlot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/UIColorRect.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UILabel.h"

namespace {
constexpr float kLabelGap = 10;  // between the value labels and the bars
constexpr float kAxisWidth = 3, kGridWidth = 2;

float labelHeight(const BarPlotStyle& style) {
    return std::round(style.labelSize * 1.5f);
}
}  // namespace

// Tries 1, 2, 5, 10, 20, 50 and so on in rising order, so the first fit is the smallest. For a
// largest value of 47 and 3 intervals, 10 reaches only 30 but 20 reaches 60, so the step is 20.
// Values and interval counts below 1 are treated as 1.
std::int32_t BarPlotLayout::TickStep(std::int32_t largest, int intervals) {
    const std::int64_t needed = std::max<std::int64_t>(largest, 1);
    const std::int64_t count = std::max(intervals, 1);
    for (std::int64_t power = 1;; power *= 10)
        for (const std::int64_t factor : {1, 2, 5})
            if (factor * power * count >= needed) return static_cast<std::int32_t>(factor * power);
}

BarPlotLayout BarPlotLayout::Of(const std::vector<std::int32_t>& values, const BarPlotStyle& style) {
    BarPlotLayout layout;
    const float halfW = style.width / 2.f, halfH = style.height / 2.f, textH = labelHeight(style);
    // The best's value stands over the highest bar, and the top tick's label reaches half a
    // line above the axis's top: the area leaves a line above it, half a line below it for
    // the 0's label.
    layout.area =
        UIRect{-halfW + style.valueLabelWidth + kLabelGap, -halfH + textH / 2, halfW, halfH - textH};
    std::int32_t largest = 0;
    for (const std::int32_t v : values) largest = std::max(largest, v);
    const std::int32_t step = TickStep(largest, style.intervals);
    // Rounds up to a whole number of steps: 47 with step 20 gives 66 / 20 * 20 = 60. The sum is
    // taken in 64 bits because it can pass the 32-bit range.
    const std::int64_t top = (static_cast<std::int64_t>(largest) + step - 1) / step * step;
    // With no value above 0 the top would be 0 and yOf would divide by it; one step is the least
    // height of the axis.
    const auto axisTop = static_cast<double>(std::max<std::int64_t>(top, step));
    const float areaH = layout.area.yMax - layout.area.yMin;
    const auto yOf = [&](double value) {
        return layout.area.yMin + static_cast<float>(value / axisTop) * areaH;
    };
    for (std::int64_t v = 0; v <= static_cast<std::int64_t>(axisTop); v += step) {
        const float y = yOf(static_cast<double>(v));
        layout.ticks.push_back(
            {y, static_cast<std::int32_t>(v),
             UIRect{-halfW, y - textH / 2, -halfW + style.valueLabelWidth, y + textH / 2}});
    }
    // An empty plot keeps its axis with the ticks 0 and 1; the slot width below needs at least one
    // value.
    if (values.empty()) return layout;
    const float slot = (layout.area.xMax - layout.area.xMin) / static_cast<float>(values.size());
    const float barW = std::max(1.f, slot * style.barShare);
    // Searches the values before negatives are raised to 0: of -5 and -2 the second is the best,
    // and its label reads 0.
    const auto best = std::max_element(values.begin(), values.end()) - values.begin();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const float x = layout.area.xMin + slot * static_cast<float>(i) + (slot - barW) / 2;
        const std::int32_t v = std::max(values[i], 0);
        const float y = yOf(v);
        layout.bars.push_back(
            {UIRect{x, layout.area.yMin, x + barW, y}, v, static_cast<std::ptrdiff_t>(i) == best});
    }
    const Bar& bestBar = layout.bars[static_cast<std::size_t>(best)];
    layout.bestText = std::to_string(bestBar.value);
    // Wide enough for the digits at the label's size, with room to spare.
    const float textW = style.labelSize * 0.7f * static_cast<float>(layout.bestText.size() + 1);
    // Over a narrow bar at either edge the label slides inwards instead of staying centred on the
    // bar.
    const float centre = std::clamp((bestBar.rect.xMin + bestBar.rect.xMax) / 2, layout.area.xMin + textW / 2,
                                    layout.area.xMax - textW / 2);
    layout.bestLabel =
        UIRect{centre - textW / 2, bestBar.rect.yMax, centre + textW / 2, bestBar.rect.yMax + textH};
    return layout;
}

UIColorRect& BarPlot::rect(std::size_t index) {
    while (rects_.size() <= index)
        rects_.emplace_back(UIFactory::Rect(gameObject(), "Bar", {}, 1, 1, depth, barColor));
    UIColorRect& r = *rects_[index];
    // An earlier Show may have hidden this pooled widget.
    r.gameObject().SetActive(true);
    return r;
}

UILabel& BarPlot::label(std::size_t index) {
    while (labels_.size() <= index) {
        auto* l = UIFactory::Widget<UILabel>(gameObject(), "PlotLabel", {}, 1, 1, depth + 1);
        l->fontSize = style.labelSize;
        l->color = labelColor;
        labels_.emplace_back(l);
    }
    UILabel& l = *labels_[index];
    l.gameObject().SetActive(true);
    return l;
}

namespace {
void place(UIWidget& widget, const UIRect& r) {
    widget.transform().setLocalPosition({(r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2, 0});
    // Sizes are whole and at least 1, so a bar of value 0 still shows as a thin line.
    widget.width = std::max(1, static_cast<int>(std::lround(r.xMax - r.xMin)));
    widget.height = std::max(1, static_cast<int>(std::lround(r.yMax - r.yMin)));
}
}  // namespace

void BarPlot::Show(const std::vector<std::int32_t>& values) {
    layout_ = BarPlotLayout::Of(values, style);
    std::size_t rects = 0, labels = 0;
    for (const BarPlotLayout::Bar& bar : layout_.bars) {
        UIColorRect& r = rect(rects++);
        place(r, bar.rect);
        // Colour and depth are set on every call, since this rectangle may have been a grid line
        // in the last one.
        r.color = bar.best ? bestColor : barColor;
        r.depth = depth + 1;
    }
    const float left = layout_.area.xMin, right = layout_.area.xMax;
    for (const BarPlotLayout::Tick& tick : layout_.ticks) {
        const bool axis = tick.value == 0;
        const float w = axis ? kAxisWidth : kGridWidth;
        UIColorRect& line = rect(rects++);
        place(line, UIRect{left, tick.y - w / 2, right, tick.y + w / 2});
        line.color = axis ? axisColor : gridColor;
        // Grid lines lie behind the bars, the axis line in front of their feet.
        line.depth = axis ? depth + 2 : depth;
        UILabel& text = label(labels++);
        place(text, tick.label);
        text.text = std::to_string(tick.value);
        text.alignment = TextAlignment::Right;
        text.color = labelColor;
    }
    if (!layout_.bars.empty()) {
        UILabel& best = label(labels++);
        place(best, layout_.bestLabel);
        best.text = layout_.bestText;
        best.alignment = TextAlignment::Center;
        best.color = bestColor;
    }
    for (std::size_t i = rects; i < rects_.size(); ++i) rects_[i]->gameObject().SetActive(false);
    for (std::size_t i = labels; i < labels_.size(); ++i) labels_[i]->gameObject().SetActive(false);
}
