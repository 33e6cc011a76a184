#include "bot/RowProof.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>
#include <unordered_set>

#include "bot/BotPolicy.h"
#include "game/InGameScript.h"
#include "game/ParallaxBgScript.h"
#include "scenes/CourseLayout.h"
#include "scenes/CourseTemplates.h"

namespace {
constexpr float kWidth = CourseLayout::kPlayAreaWidth;
constexpr float kHalfWidth = (CourseLayout::kPlayAreaWidth - CourseLayout::kDroneSpriteWidth) / 2.f;
constexpr float kDroneHalfW = CourseLayout::kDroneColliderSize.x / 2,
                kDroneHalfH = CourseLayout::kDroneColliderSize.y / 2;
constexpr int kRowGap = 350;
constexpr int kMaxRise = InGameScript::arrPosY.front();  // a frame's climb at most
constexpr float kHopRise =
    std::accumulate(InGameScript::arrPosY.begin(), InGameScript::arrPosY.end(), 0);  // a hop's climb
constexpr int kDrawnRise = 4;                            // a frame's drawn climb between steps at most
constexpr int kMaxSide = InGameScript::arrPosX.front();  // a frame's drawn move sideways at most
constexpr long kHorizon = 20 * 60;                       // frames a search may take

using Flight = BotPolicy::Flight;
using Phase = Flight::Phase;

// The drone's height in the rows' frame (the course height of its centre).
float heightOf(const BotPolicy::Spot& s) {
    return s.y - s.courseY - CourseLayout::kFirstRowOffset;
}

struct Box {
    float minX, minY, maxX, maxY;
    bool overlaps(const Box& o) const {
        return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY;
    }
};

std::vector<Box> obstaclesOf(const RowProof::Row& row) {
    std::vector<Box> boxes;
    const float hw = CourseLayout::kObstacleWidth * row.scale / 2,
                hh = CourseLayout::kObstacleHeight * row.scale / 2;
    for (float lane :
         {-static_cast<float>(CourseLayout::kLaneX), 0.f, static_cast<float>(CourseLayout::kLaneX)})
        if (lane != row.freeLane)
            boxes.push_back({lane - hw, static_cast<float>(row.height) - hh, lane + hw,
                             static_cast<float>(row.height) + hh});
    return boxes;
}

// One search: the rows around the one to clear, and what is known of the states met.
struct Search {
    std::vector<Box> obstacles;
    float freeLane = 0;
    float laneMin = 0, laneMax = 0;  // the drone's centre passes the row between these
    float ceiling = 0;  // a hop begun with the drone's lowest edge below this stays below the row
    float goal;         // the drone's lowest edge above this clears the row
    float floor;        // the search keeps the drone's centre above this
    std::unordered_set<std::uint64_t> seen, good;
    long visits = 0;

    Box droneAt(const BotPolicy::Spot& s) const {
        const float h = heightOf(s);
        return {s.x - kDroneHalfW, h - kDroneHalfH, s.x + kDroneHalfW, h + kDroneHalfH};
    }
    bool hits(const Box& drone) const {
        return std::any_of(obstacles.begin(), obstacles.end(),
                           [&](const Box& o) { return o.overlaps(drone); });
    }

    static std::uint64_t keyOf(const Flight& f, long frame) {
        std::uint64_t k = static_cast<std::uint64_t>(std::lround(f.x) + 512);
        k = k * 1024 + static_cast<std::uint64_t>(std::lround(f.y) + 512);
        k = k * 65536 + static_cast<std::uint64_t>(std::lround(-f.courseY));
        k = k * 4 + static_cast<std::uint64_t>(f.phase);
        k = k * 16 + static_cast<std::uint64_t>(f.hopStep);
        k = k * 2 + (f.direction < 0 ? 1 : 0);
        k = k * 16 + static_cast<std::uint64_t>(std::min(f.fallSteps, 11));
        k = k * 8 + static_cast<std::uint64_t>(std::clamp(f.nextStep - frame, 0L, 7L));
        k = k * 8 + static_cast<std::uint64_t>(std::clamp(frame - f.lastStep, 0L, 7L));
        return k * 2 + (f.span == 0 ? 1 : 0);
    }

    // Whether some taps from `f`, before frame `frame` runs, clear the row.
    bool reaches(const Flight& f, long frame, long left) {
        const std::uint64_t key = keyOf(f, frame);
        if (good.count(key)) return true;
        if (left == 0 || !seen.insert(key).second) return false;
        ++visits;
        // A hop towards the free lane first when the drone falls, or is so low that a whole
        // hop keeps it below the row unless it is under the lane; else the hop goes on.
        BotAction order[3];
        const BotAction towards = freeLane < f.x ? BotAction::Left : BotAction::Right;
        const BotAction away = towards == BotAction::Left ? BotAction::Right : BotAction::Left;
        const float bottom = heightOf(BotPolicy::DrawnAt(f, frame - 1)) - kDroneHalfH;
        const bool underLane = f.x > laneMin && f.x < laneMax;
        const float below = underLane ? goal - 200 : ceiling;
        order[0] =
            bottom < below && (f.phase != Phase::Hopping || bottom < below - 60) ? towards : BotAction::None;
        order[1] = order[0] == BotAction::None ? towards : BotAction::None;
        order[2] = away;
        for (BotAction action : order) {
            Flight next = f;
            BotPolicy::Advance(next, frame, action, kHalfWidth);
            next.fallSteps = std::min(next.fallSteps, 11);
            const BotPolicy::Spot drawn = BotPolicy::DrawnAt(next, frame);
            const Box box = droneAt(drawn);
            if (hits(box) || heightOf(drawn) < floor) continue;
            if (box.minY > goal || reaches(next, frame + 1, left - 1)) {
                good.insert(key);
                return true;
            }
        }
        return false;
    }
};

// The states of a drone that has just cleared `row`: a hop under way, drawn just above it.
template <typename Each>
void clearingStates(const RowProof::Row& row, float lowestX, float highestX, Each each) {
    const float top = static_cast<float>(row.height) + CourseLayout::kObstacleHeight * row.scale / 2;
    const long frame = 100;  // the frame about to run
    for (int dir : {-1, 1})
        for (int hopStep = 1; hopStep <= static_cast<int>(InGameScript::arrPosY.size()); ++hopStep)
            for (long since = 0; since < 5; ++since)
                for (int x = static_cast<int>(std::floor(lowestX));
                     x <= static_cast<int>(std::ceil(highestX)); ++x)
                    for (int dh = -kMaxRise; dh <= kMaxRise; ++dh) {
                        Flight f;
                        f.x = static_cast<float>(x);
                        f.y = 0;
                        const float h = top + kDroneHalfH + static_cast<float>(dh);
                        f.courseY = std::round(-(h + CourseLayout::kFirstRowOffset));
                        f.direction = dir;
                        if (hopStep < static_cast<int>(InGameScript::arrPosY.size())) {
                            f.phase = Phase::Hopping;
                            f.hopStep = hopStep;
                            f.nextStep = frame - 1 - since + 5;
                        } else {
                            if (since > 0) continue;
                            f.phase = Phase::Falling;
                            f.nextStep = frame;
                        }
                        // Drawn as the step before left it: on its way to the next one.
                        f.lastStep = frame - 1 - since;
                        Flight after = f;
                        BotPolicy::Advance(after, f.nextStep, BotAction::None, kHalfWidth);
                        f.next = {after.x, after.y, after.courseY};
                        f.span = f.phase == Phase::Falling ? 0 : InGameScript::kStepDelay * 60;
                        // Drawn between steps, the drone rises less than 4 units a frame; a
                        // tap's first step climbs at once.
                        const bool tapped = hopStep == 1 && since == 0;
                        const float bottom = heightOf(BotPolicy::DrawnAt(f, frame - 1)) - kDroneHalfH;
                        if (bottom <= top || bottom > top + (tapped ? kMaxRise : kDrawnRise)) continue;
                        each(f, frame);
                    }
}
}  // namespace

std::vector<RowProof::Row> RowProof::CourseOf(std::uint32_t seed, int height, const Plant& plant) {
    const int looks = static_cast<int>(CourseTemplates::Obstacles().size());
    std::vector<Row> rows;
    // The course places row 0 at height 1 and row n at n times the gap.
    for (int level = 0; level * kRowGap <= height; ++level) {
        const ParallaxBgScript::RowDraw draw = ParallaxBgScript::DrawRow(seed, level, kWidth, looks);
        Row row;
        row.height = level == 0 ? 1 : level * kRowGap;
        row.freeLane = static_cast<float>(draw.lanes[2]);
        row.scale = ParallaxBgScript::ScaleAt(row.height, kWidth).x;
        if (plant) plant(seed, level, row);
        rows.push_back(row);
    }
    return rows;
}

RowProof::Result RowProof::Prove(std::uint32_t seeds, int height, const Plant& plant) {
    Result result;
    // Rows alike (the same lanes, scales and gaps below them) need one search.
    std::map<std::tuple<size_t, float, float, float, float, int>, bool> shapes;
    for (std::uint32_t seed = 0; seed < seeds; ++seed) {
        const std::vector<Row> rows = CourseOf(seed, height, plant);
        for (size_t k = 0; k < rows.size(); ++k) {
            ++result.rows;
            const Row& below = k > 0 ? rows[k - 1] : rows[k];
            // The flight is the same mirrored: a shape and its mirror image are one.
            const float side =
                below.freeLane < 0 || (below.freeLane == 0 && rows[k].freeLane < 0) ? -1.f : 1.f;
            const auto shape =
                std::tuple{std::min<size_t>(k, 1),  side * below.freeLane, below.scale,
                           side * rows[k].freeLane, rows[k].scale,         rows[k].height - below.height};
            const auto found = shapes.find(shape);
            bool passed;
            if (found != shapes.end()) {
                passed = found->second;
            } else {
                passed = passes(rows, k, result);
                shapes.emplace(shape, passed);
            }
            if (!passed) result.impassable.push_back({seed, rows[k].height});
        }
    }
    return result;
}

bool RowProof::passes(const std::vector<Row>& rows, size_t k, Result& result) {
    ++result.searches;
    Search search;
    const Row& row = rows[k];
    search.freeLane = row.freeLane;
    search.goal = static_cast<float>(row.height) + CourseLayout::kObstacleHeight * row.scale / 2;
    search.ceiling = static_cast<float>(row.height) - CourseLayout::kObstacleHeight * row.scale / 2 -
                     2 * kDroneHalfH - kHopRise;
    search.laneMin = -kHalfWidth;
    search.laneMax = kHalfWidth;
    for (const Box& o : obstaclesOf(row)) {
        if (o.maxX <= row.freeLane) search.laneMin = std::max(search.laneMin, o.maxX + kDroneHalfW);
        if (o.minX >= row.freeLane) search.laneMax = std::min(search.laneMax, o.minX - kDroneHalfW);
    }
    for (size_t i = k >= 1 ? k - 1 : 0; i <= k; ++i)
        for (const Box& o : obstaclesOf(rows[i])) search.obstacles.push_back(o);
    bool all = true;
    if (k == 0) {
        // The drone at rest at its start, the course at height 0.
        Flight start;
        start.y = static_cast<float>(InGameScript::HeroLowerLimit);
        start.next = {0, start.y, 0};
        search.floor = -1e9f;
        all = search.reaches(start, 100, kHorizon);
    } else {
        const Row& below = rows[k - 1];
        search.floor = static_cast<float>(below.height);
        // The drone's centre passes the row below between its obstacles, and may have taken
        // one step aside since.
        float lowest = -kHalfWidth, highest = kHalfWidth;
        for (const Box& o : obstaclesOf(below)) {
            if (o.maxX <= below.freeLane) lowest = std::max(lowest, o.maxX + kDroneHalfW - kMaxSide);
            if (o.minX >= below.freeLane) highest = std::min(highest, o.minX - kDroneHalfW + kMaxSide);
        }
        long starts = 0;
        clearingStates(below, lowest, highest, [&](const Flight& f, long frame) {
            if (!all || search.hits(search.droneAt(BotPolicy::DrawnAt(f, frame - 1)))) return;
            ++starts;
            all = search.reaches(f, frame, kHorizon);
        });
        // No room above the row below is no way through either.
        all = all && starts > 0;
    }
    result.states += search.visits;
    return all;
}
