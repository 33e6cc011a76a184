#pragma once
#include <cstdint>
#include <functional>
#include <vector>

// The proof that every row of a course can be passed. For each row it takes every state the
// drone can be in as it clears the row below (a hop under way, any step and direction, any
// frame between two steps, anywhere in that row's free lane and a step to each side of it,
// drawn just above the row) and searches the taps, one choice a frame at the game's 1/60 s
// clock, for a sequence that clears the row without touching an obstacle. The flight is the
// bot's model of the game's hop and fall (their tables and timing, contacts on the drawn
// position); the course is drawn as the game draws it. The first row is searched from the
// drone's start. A search keeps above the row below the one cleared; above the first rows
// the course's geometry alone decides, so rows alike are searched once.
class RowProof {
public:
    struct Row {
        int height = 0;      // the course height of the row's obstacles
        float freeLane = 0;  // the lane with no obstacle
        float scale = 1;     // the obstacles' scale
    };
    struct Impassable {
        std::uint32_t seed;
        int height;
    };
    struct Result {
        long rows = 0;      // rows proven or found impassable
        long searches = 0;  // distinct row shapes searched
        long states = 0;    // states visited by the searches
        std::vector<Impassable> impassable;
    };
    // The game's course of `seed` up to `height`; `plant` may change a row (tests).
    using Plant = std::function<void(std::uint32_t seed, int level, Row& row)>;
    static std::vector<Row> CourseOf(std::uint32_t seed, int height, const Plant& plant = {});

    // Proves every row of the seeds [0, seeds) up to `height`.
    Result Prove(std::uint32_t seeds, int height, const Plant& plant = {});

private:
    bool passes(const std::vector<Row>& rows, size_t k, Result& result);
};
