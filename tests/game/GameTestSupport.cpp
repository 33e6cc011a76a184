#include "tests/game/GameTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/GameObject.h"
#include "platform/system/DataPaths.h"

namespace {
class ScratchDataDir : public ::testing::Environment {
public:
    void SetUp() override {
        std::filesystem::remove_all(dir_);
        DataPaths::overrideDataDir(dir_);
    }
    void TearDown() override {
        DataPaths::clearOverride();
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path dir_ =
        std::filesystem::temp_directory_path() / ("drone-game-tests-" + std::to_string(::getpid()));
};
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
        moves.push_back({i, h, c});
        hero = h;
        course = c;
    }
    return moves;
}
