#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/physics/BoxCollider.h"
#include "scenes/CourseLayout.h"
#include "scenes/CourseTemplates.h"

namespace {
// The course scales a row by one of these factors (low, middle and high rows) times the
// play area's width over 480.
constexpr float kScaleFactors[] = {0.67f, 0.68f, 0.7f};
// The least room the drone's box keeps on each side when it flies up the middle of the
// free lane: enough that a drone a little off the lane's centre still passes.
constexpr float kMinMargin = 60;

struct Span {
    float min, max;
    bool Overlaps(Span o) const { return min < o.max && o.min < max; }
};

Span around(float x, float width) {
    return {x - width / 2, x + width / 2};
}

float gap(Span a, Span b) {
    return std::max(b.min - a.max, a.min - b.max);
}
}  // namespace

TEST(FreeLane, EveryRowLeavesTheDroneOneWayThroughWithAMargin) {
    const float lanes[] = {-CourseLayout::kLaneX, 0, static_cast<float>(CourseLayout::kLaneX)};
    const float drone = CourseLayout::kDroneColliderSize.x;
    const float coin = CourseLayout::kCoinColliderSize.x;
    // The flight controller keeps the drone's sprite inside the play area.
    const float reach = (CourseLayout::kPlayAreaWidth - CourseLayout::kDroneSpriteWidth) / 2.f;
    float smallest = std::numeric_limits<float>::max();
    for (const Template* look : CourseTemplates::Obstacles()) {
        const float width = look->prototype().FindChild("Obstacle")->GetComponent<BoxCollider>()->size.x;
        for (float factor : kScaleFactors) {
            const float scale = factor * CourseLayout::kPlayAreaWidth / 480;
            for (float free : lanes) {
                SCOPED_TRACE(look->name() + " at scale " + std::to_string(scale) + ", free lane " +
                             std::to_string(free));
                std::vector<Span> obstacles;
                for (float lane : lanes)
                    if (lane != free) obstacles.push_back(around(lane, width * scale));
                float margin = std::numeric_limits<float>::max();
                for (Span o : obstacles) {
                    margin = std::min(margin, gap(around(free, drone), o));
                    EXPECT_GT(gap(around(free, coin), o), 0) << "a coin of the free lane stands clear";
                }
                EXPECT_GE(margin, kMinMargin);
                smallest = std::min(smallest, margin);
                // Anywhere the drone can fly clear of both obstacles is in the free lane.
                for (float x = -reach; x <= reach; x += 1) {
                    const bool clear = std::none_of(obstacles.begin(), obstacles.end(),
                                                    [&](Span o) { return o.Overlaps(around(x, drone)); });
                    if (clear) {
                        EXPECT_LT(std::abs(x - free), CourseLayout::kLaneX / 2.f) << "clear at " << x;
                    }
                }
            }
        }
    }
    RecordProperty("smallest_margin", std::to_string(smallest));
    std::cout << "free lane: at least " << smallest << " units between the drone's box and an obstacle\n";
}
