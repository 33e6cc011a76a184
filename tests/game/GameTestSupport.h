#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "tests/game/GameFixture.h"

// Where the drone and the course stand after a frame in which either moved.
struct Pose {
    long frame;  // frames after the recording began
    Vector3 hero;
    float course;
};

// The test program keeps its settings in a scratch data folder of its own (set up in the
// .cpp), so the suites below may write scores and coins freely.

// Runs `frames` frames one by one and notes every frame that moved the drone or the course.
std::vector<Pose> RecordMoves(GameFixture& f, long frames);
