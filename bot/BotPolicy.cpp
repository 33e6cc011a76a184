#include "bot/BotPolicy.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/InGameScript.h"

namespace {
// The flight's fixed paths are the game's; its timing in frames of 1/60 s: a step every
// 0.08 s comes due in the fifth frame after the last one, the fall's first step in the
// frame after the hop's last. Between two steps the drone is drawn 1/4.8 of the way further
// each frame.
constexpr auto& kHopX = InGameScript::arrPosX;
constexpr auto& kHopY = InGameScript::arrPosY;
constexpr int kHopSteps = static_cast<int>(kHopY.size());
constexpr int kStepFrames = 5;
constexpr float kStepSpan = InGameScript::kStepDelay * 60;
constexpr auto kUpperLimit = static_cast<float>(InGameScript::HeroUpperLimit);
constexpr auto kLowerLimit = static_cast<float>(InGameScript::HeroLowerLimit);

constexpr double kCrash = -1e9;
constexpr double kTrapped = -1e6;  // no way out found after the look-ahead: nearly a crash

// The fall reads its table from the entry of the hop's last step towards the front, and
// stays at the front entry once there.
int fallValue(int steps) {
    return InGameScript::arrDounwPosY[static_cast<size_t>(std::max(kHopSteps - 1 - steps, 0))];
}

bool overlaps(const BotBox& a, const BotBox& b) {
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

bool same(float a, float b) {
    return std::fabs(a - b) < 0.01f;
}
}  // namespace

// What one search looks at, in the course's frame (fixed to the obstacles), for the
// flight as it stood when the search began.
struct BotPolicy::Plan {
    BotBox drone;  // where the drone was drawn when the search began
    float x0, y0, course0;
    float halfWidth;
    std::vector<BotBox> obstacles;  // grown by the margin, lowest first
    std::vector<BotBox> coins;
    bool mustTap;  // the flight state is not known: only a tap makes it so

    BotBox droneAt(const Spot& f) const {
        const float dx = f.x - x0, dy = (f.y - y0) - (f.courseY - course0);
        return {drone.minX + dx, drone.minY + dy, drone.maxX + dx, drone.maxY + dy};
    }
    bool hits(const BotBox& box) const {
        for (const BotBox& o : obstacles)
            if (overlaps(box, o)) return true;
        return false;
    }
    std::uint64_t coinsAt(const BotBox& box) const {
        std::uint64_t taken = 0;
        for (size_t i = 0; i < coins.size() && i < 64; ++i)
            if (overlaps(box, coins[i])) taken |= std::uint64_t{1} << i;
        return taken;
    }
};

bool BotPolicy::Advance(Flight& f, long frame, BotAction action, float halfWidth) {
    if (action != BotAction::None) {
        f.phase = Flight::Phase::Hopping;
        f.hopStep = 0;
        f.direction = action == BotAction::Left ? -1 : 1;
        f.nextStep = frame;
    }
    if (f.phase == Flight::Phase::Resting || frame < f.nextStep) return false;
    step(f, frame, halfWidth);
    aim(f, frame, halfWidth);
    return true;
}

void BotPolicy::step(Flight& f, long frame, float halfWidth) {
    if (f.phase == Flight::Phase::Hopping) {
        const int k = f.hopStep;
        f.x = std::clamp(f.x + static_cast<float>(f.direction * kHopX[k]), -halfWidth, halfWidth);
        if (f.y < kUpperLimit) {
            f.y += static_cast<float>(kHopY[k]);
        } else {
            f.y = kUpperLimit;
            f.courseY -= static_cast<float>(kHopY[k]);
        }
        if (++f.hopStep < kHopSteps) {
            f.nextStep = frame + kStepFrames;
        } else {
            f.phase = Flight::Phase::Falling;
            f.fallSteps = 0;
            f.nextStep = frame + 1;
        }
        return;
    }
    const auto v = static_cast<float>(fallValue(f.fallSteps++));
    if (f.courseY < 0)
        f.courseY = std::min(0.f, f.courseY + v);
    else if (f.y > kLowerLimit)
        f.y = std::max(kLowerLimit, f.y - v);
    if (same(f.courseY, 0) && same(f.y, kLowerLimit))
        f.phase = Flight::Phase::Resting;
    else
        f.nextStep = frame + kStepFrames;
}

void BotPolicy::aim(Flight& f, long frame, float halfWidth) {
    f.lastStep = frame;
    f.next = {f.x, f.y, f.courseY};
    f.span = 0;
    if (f.phase == Flight::Phase::Resting) return;
    Flight after = f;
    step(after, f.nextStep, halfWidth);
    f.next = {after.x, after.y, after.courseY};
    f.span = f.nextStep == frame + 1 ? 0 : kStepSpan;
}

BotPolicy::Spot BotPolicy::DrawnAt(const Flight& f, long frame) {
    if (f.phase == Flight::Phase::Resting) return {f.x, f.y, f.courseY};
    const long since = frame - f.lastStep;
    const float along =
        f.span == 0 ? (since > 0 ? 1.f : 0.f) : std::clamp(static_cast<float>(since) / f.span, 0.f, 1.f);
    return {f.x + (f.next.x - f.x) * along, f.y + (f.next.y - f.y) * along,
            f.courseY + (f.next.courseY - f.courseY) * along};
}

void BotPolicy::Watch(const BotView& view) {
    known_ = false;
    seen_ = {view.droneX, view.droneY, view.courseY};
    ++frame_;
}

void BotPolicy::observe(const BotView& view) {
    const Spot drawn = DrawnAt(predicted_, frame_ - 1);
    const bool where = same(view.droneX, predicted_.x) && same(view.droneY, predicted_.y) &&
                       same(view.courseY, predicted_.courseY) && same(view.drawnX, drawn.x) &&
                       same(view.drawnY, drawn.y) && same(view.drawnCourseY, drawn.courseY);
    if (known_ && where) {
        flight_ = predicted_;
        seen_ = {view.droneX, view.droneY, view.courseY};
        return;
    }
    if (known_) ++modelMisses_;
    // Learnt from the last frame's move: a hop step climbs by its own distance (15 down to
    // 4, so the distance names the step), a fall step sinks.
    const float dx = view.droneX - seen_.x, dy = view.droneY - seen_.y, dc = view.courseY - seen_.courseY;
    seen_ = {view.droneX, view.droneY, view.courseY};
    Flight f;
    f.x = view.droneX;
    f.y = view.droneY;
    f.courseY = view.courseY;
    const long stepFrame = frame_ - 1;
    known_ = true;
    if (dc < 0 || (dc == 0 && dy > 0)) {
        const float climb = dc < 0 ? -dc : dy;
        const int k = std::clamp(kHopY.front() - static_cast<int>(std::lround(climb)), 0, kHopSteps - 1);
        f.direction = dx < 0 || (dx == 0 && view.droneX <= -view.halfWidth) ? -1 : 1;
        f.hopStep = k + 1;
        f.phase = f.hopStep < kHopSteps ? Flight::Phase::Hopping : Flight::Phase::Falling;
        f.nextStep = stepFrame + (f.hopStep < kHopSteps ? kStepFrames : 1);
    } else if (dc > 0 || dy < 0) {
        const float sink = dc > 0 ? dc : -dy;
        int steps = 0;
        while (steps < 12 && fallValue(steps) < sink - 0.5f) ++steps;
        f.phase = Flight::Phase::Falling;
        f.fallSteps = steps + 1;
        f.nextStep = stepFrame + kStepFrames;
    } else if (same(view.courseY, 0) && same(view.droneY, kLowerLimit)) {
        f.phase = Flight::Phase::Resting;
    } else {
        known_ = false;  // between two steps, or hanging after a crash: not known yet
    }
    aim(f, stepFrame, view.halfWidth);
    flight_ = f;
}

BotAction BotPolicy::Decide(const BotView& view) {
    observe(view);
    BotAction action = BotAction::None;
    // A search that chose to wait stands for the next frame too: decisions come at most
    // every other frame while the drone just flies on.
    if (searches()) {
        lastSearch_ = frame_;
        const float course = view.drawnCourseY;
        Plan plan{view.drone, view.drawnX, view.drawnY, course, view.halfWidth, {}, {}, !known_};
        if (!known_) {
            flight_.phase = Flight::Phase::Resting;
            aim(flight_, frame_ - 1, view.halfWidth);
        }
        for (BotBox o : view.obstacles)
            plan.obstacles.push_back({o.minX - options_.margin, o.minY - course - options_.margin,
                                      o.maxX + options_.margin, o.maxY - course + options_.margin});
        std::sort(plan.obstacles.begin(), plan.obstacles.end(),
                  [](const BotBox& a, const BotBox& b) { return a.minY < b.minY; });
        for (BotBox c : view.coins) plan.coins.push_back({c.minX, c.minY - course, c.maxX, c.maxY - course});
        plan.drone = {view.drone.minX, view.drone.minY - course, view.drone.maxX, view.drone.maxY - course};
        search(plan, flight_, frame_, 0, 0, &action);
        if (action != BotAction::None) {
            lastTap_ = frame_;
            known_ = true;  // a tap starts a hop from its first step, whatever ran before
        }
    }
    predicted_ = flight_;
    Advance(predicted_, frame_, action, view.halfWidth);
    ++frame_;
    return action;
}

double BotPolicy::search(const Plan& plan, const Flight& flight, long frame, int depth, std::uint64_t coins,
                         BotAction* first) const {
    const bool last = depth + 1 == options_.depth;
    const long end = frame + options_.tapGap + (last ? options_.tailFrames : 0);
    double best = -std::numeric_limits<double>::infinity();
    for (BotAction action : {BotAction::None, BotAction::Left, BotAction::Right}) {
        if (action == BotAction::None && depth == 0 && plan.mustTap) continue;
        Flight f = flight;
        std::uint64_t taken = coins;
        double value = 0;
        bool crashed = false;
        for (long t = frame; t < end; ++t) {
            // A drone at rest is drawn where it stood.
            if (!Advance(f, t, t == frame ? action : BotAction::None, plan.halfWidth) &&
                f.phase == Flight::Phase::Resting)
                continue;
            const BotBox box = plan.droneAt(DrawnAt(f, t));
            if (plan.hits(box)) {
                value = kCrash + static_cast<double>(t);
                crashed = true;
                break;
            }
            taken |= plan.coinsAt(box);
        }
        if (!crashed)
            value = last ? leafValue(plan, f, taken) + (escapes(plan, f, end) ? 0 : kTrapped)
                         : search(plan, f, end, depth + 1, taken, nullptr);
        if (value > best) {
            best = value;
            if (first) *first = action;
        }
    }
    return best;
}

double BotPolicy::leafValue(const Plan& plan, const Flight& f, std::uint64_t coins) const {
    const BotBox box = plan.droneAt({f.x, f.y, f.courseY});
    double value = (f.y - plan.y0) - (f.courseY - plan.course0);
    value += options_.coinValue * static_cast<double>(__builtin_popcountll(coins));
    // Every row below the drone counts more than the way to any lane can cost; the next
    // row above the drone's lower edge wants the drone at an x at which it passes.
    const BotBox* row = nullptr;
    for (const BotBox& o : plan.obstacles) {
        if (o.maxY > box.minY) {
            row = &o;
            break;
        }
        value += options_.rowValue / 2;  // two obstacles a row
    }
    if (!row) return value;
    const float half = (box.maxX - box.minX) / 2, centre = (box.maxX + box.minX) / 2;
    const float shift = centre - f.x;  // the box's centre stands this far from the drone's x
    std::vector<std::pair<float, float>> free{{-plan.halfWidth, plan.halfWidth}};
    for (const BotBox& o : plan.obstacles) {
        if (o.minY > row->minY + 5) break;
        if (o.maxY <= box.minY) continue;
        const float lo = o.minX - half - shift, hi = o.maxX + half - shift;
        std::vector<std::pair<float, float>> rest;
        for (auto [a, b] : free) {
            if (a < lo) rest.emplace_back(a, std::min(b, lo));
            if (b > hi) rest.emplace_back(std::max(a, hi), b);
        }
        free = std::move(rest);
    }
    float distance = std::numeric_limits<float>::max();
    for (auto [a, b] : free) {
        // The middle of the free span, where the sideways drift of a hop does no harm.
        const float middle = (a + b) / 2, reach = std::max(0.f, (b - a) / 2 - 20);
        distance = std::min(distance, std::max(0.f, std::fabs(f.x - middle) - reach));
    }
    if (free.empty()) distance = 2 * plan.halfWidth;
    return value - options_.laneWeight * distance;
}

bool BotPolicy::escapes(const Plan& plan, const Flight& flight, long frame) const {
    for (BotAction action : {BotAction::None, BotAction::Left, BotAction::Right}) {
        Flight f = flight;
        bool clear = true;
        for (long t = frame; t < frame + 12 * kStepFrames && clear; ++t) {
            if (Advance(f, t, t == frame ? action : BotAction::None, plan.halfWidth) ||
                f.phase != Flight::Phase::Resting)
                clear = !plan.hits(plan.droneAt(DrawnAt(f, t)));
        }
        if (clear) return true;
    }
    return false;
}
