/*
 * Registers the scratch data folder with the test program and records, frame by frame, where the
 * drone and the course stand.
 */
#include "tests/game/GameTestSupport.h"

#include "platform/core/GameObject.h"
#include "tests/support/ScratchDataDir.h"

namespace {
const auto* const g_dataDir = ::testing::AddGlobalTestEnvironment(new ScratchDataDir);
}  // namespace

std::vector<Pose> RecordMoves(GameFixture& f, long frames) {
    std::vector<Pose> moves;
    Vector3 hero = f.hero->transform().localPosition();
    float course = f.course->transform().localPosition().y;
    for (long i = 0; i < frames; ++i) {
        f.runFrames(1);
        const Vector3 h = f.hero->transform().localPosition();
        const float c = f.course->transform().localPosition().y;
        if (h == hero && c == course) continue;
        // Frames count from 0, so a move made by the first recorded frame is noted as 0.
        moves.push_back({i, h, c});
        hero = h;
        course = c;
    }
    return moves;
}
