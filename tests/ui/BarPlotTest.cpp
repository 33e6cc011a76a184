/*
 * Checks the arithmetic of BarPlotLayout without drawing anything: TickStep by itself, then the
 * bars, ticks and labels that Of returns for a list of values and a default BarPlotStyle. Expected
 * positions come from the plot's own area and the style's size, so other default sizes need no new
 * numbers here. Coordinates have their origin in the middle of the plot, and y grows upwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ui/BarPlot.h"

// The bar plot's layout, alone: round ticks, bars in order on the axis's 0, one best with its
// value over it, everything within the plot.
namespace {
TEST(BarPlotLayout, TheValueAxisStepsByOneTwoOrFiveTimesAPowerOfTen) {
    struct Case {
        std::int32_t largest;
        std::int32_t step;
    };
    // Each step is the smallest of its kind whose three steps reach the largest value: 3 x 10
    // reaches 30, but 31 needs 20. For 2147483647, three steps of 1000000000 are more than an
    // int32 holds.
    for (const Case& c :
         {Case{0, 1}, Case{3, 1}, Case{4, 2}, Case{7, 5}, Case{30, 10}, Case{31, 20}, Case{1480, 500},
          Case{1500, 500}, Case{1501, 1000}, Case{99999, 50000}, Case{2147483647, 1000000000}})
        EXPECT_EQ(BarPlotLayout::TickStep(c.largest, 3), c.step) << c.largest;
}

TEST(BarPlotLayout, BarsStandInOrderOnTheAxisAndTheFirstHighestIsTheBest) {
    const BarPlotStyle style;
    // The -5 must become a bar of height 0, and 1480 stands twice so that the tie decides which
    // bar is the best.
    const std::vector<std::int32_t> values{120, -5, 1480, 300, 1480, 0};
    const BarPlotLayout plot = BarPlotLayout::Of(values, style);
    ASSERT_EQ(plot.bars.size(), values.size());
    std::vector<float> ticks;
    for (const auto& tick : plot.ticks) ticks.push_back(static_cast<float>(tick.value));
    EXPECT_EQ(ticks, (std::vector<float>{0, 500, 1000, 1500}));
    EXPECT_FLOAT_EQ(plot.ticks.front().y, plot.area.yMin);
    EXPECT_FLOAT_EQ(plot.ticks.back().y, plot.area.yMax);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto& bar = plot.bars[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(bar.value, std::max(values[i], 0));
        EXPECT_EQ(bar.best, i == 2);
        EXPECT_FLOAT_EQ(bar.rect.yMin, plot.area.yMin);
        // Heights are in proportion to the top tick, 1500, not to the highest value: 300 takes a
        // fifth of the area.
        EXPECT_NEAR(bar.rect.yMax - bar.rect.yMin, (plot.area.yMax - plot.area.yMin) * bar.value / 1500.f,
                    0.01f);
        EXPECT_GE(bar.rect.xMin, plot.area.xMin);
        EXPECT_LE(bar.rect.xMax, plot.area.xMax);
        if (i > 0) {
            EXPECT_GT(bar.rect.xMin, plot.bars[i - 1].rect.xMax) << "a gap between bars";
        }
    }
    EXPECT_EQ(plot.bestText, "1480");
    EXPECT_FLOAT_EQ(plot.bestLabel.yMin, plot.bars[2].rect.yMax);
}

// The plot's labels stay inside it: the ticks' at the left, the best's over a bar at either
// end kept within the area, at the top of the axis too.
TEST(BarPlotLayout, EveryLabelStaysWithinThePlot) {
    const BarPlotStyle style;
    const float halfW = style.width / 2.f, halfH = style.height / 2.f;
    // The highest value stands first, then last, so that its label is pushed towards each side in
    // turn; the empty list has an axis but no bars.
    for (const std::vector<std::int32_t>& values :
         {std::vector<std::int32_t>{99999, 1, 2}, std::vector<std::int32_t>{1, 2, 100000},
          std::vector<std::int32_t>{}}) {
        const BarPlotLayout plot = BarPlotLayout::Of(values, style);
        EXPECT_FALSE(plot.ticks.empty());
        if (!values.empty()) {
            EXPECT_GE(plot.ticks.back().value, *std::max_element(values.begin(), values.end()));
        }
        for (const auto& tick : plot.ticks) {
            EXPECT_GE(tick.label.xMin, -halfW);
            EXPECT_LE(tick.label.xMax, plot.area.xMin);
            EXPECT_GE(tick.label.yMin, -halfH);
            EXPECT_LE(tick.label.yMax, halfH);
        }
        if (values.empty()) {
            EXPECT_TRUE(plot.bars.empty());
            continue;
        }
        EXPECT_GE(plot.bestLabel.xMin, plot.area.xMin);
        // On the right the label may pass the area as far as the plot's edge; on the left it must
        // stop at the area, where the tick labels end.
        EXPECT_LE(plot.bestLabel.xMax, halfW);
        EXPECT_LE(plot.bestLabel.yMax, halfH + 0.01f);
    }
}
}  // namespace
