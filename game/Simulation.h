#pragma once

// The version of the game's simulation: what the frames make of a run's seed and input. A
// change after which the same seed and input fly another run (a course drawn otherwise, a hop
// of another length) raises it, so that replays and kept runs of the old rules are refused by
// name instead of diverging. 2: each row and cloud of the course is drawn from the course's
// seed and its number.
namespace Simulation {
constexpr int kVersion = 2;
}
