#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/ScratchDir.h"
#include "tests/support/ProgramPipes.h"
#include "tests/support/ReplayLines.h"

namespace {
// A short game: past the privacy notice, into the game, a few hops, a pause and a resume,
// and an ad outcome the replay has to repeat.
constexpr const char* kScript = R"(frames 2
tap PrivacyOkButton
ads rewarded fail
frames 2
tap PlayButton
frames 30
key left
frames 20
key back
frames 30
tap ResumeButton
frames 150
key right
frames 10
tap RightButton
frames 150
)";

class ReplayProgram : public ::testing::Test {
protected:
    ScratchDir dir;
    std::filesystem::path replay = dir.path() / "run.replay";

    void Record() {
        std::ofstream(dir.path() / "play.txt") << kScript;
        ProgramPipes program(
            DRONE_APP, {"--headless", "--data-dir", (dir.path() / "data").string(), "--seed", "5", "--script",
                        (dir.path() / "play.txt").string(), "--record", replay.string()});
        ASSERT_EQ(program.wait(), 0) << program.errors();
    }
    struct Played {
        int status;
        std::string out, errors;
    };
    Played Play() {
        ProgramPipes program(DRONE_APP, {"--replay", replay.string()});
        const int status = program.wait();
        return {status, program.rest(), program.errors()};
    }
};

TEST_F(ReplayProgram, ARecordedScriptedRunRepeatsWithItsResult) {
    Record();
    const auto lines = ReplayLines::Read(replay);
    ASSERT_GT(lines.size(), 5u);
    EXPECT_NE(lines.back().find("\"end\":"), std::string::npos);
    EXPECT_NE(std::string(kScript).find("ads rewarded fail"), std::string::npos);
    bool actionNoted = false;
    for (const auto& line : lines)
        actionNoted |= line.find("\"act\":[\"ads rewarded fail\"]") != std::string::npos;
    EXPECT_TRUE(actionNoted);

    const Played played = Play();
    EXPECT_EQ(played.status, 0) << played.errors;
    EXPECT_NE(played.out.find("replayed 394 frames: score "), std::string::npos) << played.out;
    EXPECT_EQ(played.out.find("stops early"), std::string::npos);
    // The playback ran on a copy: the recording's data folder is as the run left it.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "preferences-1.log"));
}

TEST_F(ReplayProgram, AWindowRunRecordsItsRealClockAndPlaysBackHeadlessOrWatched) {
    // SDL's offscreen drivers: a real window run, with a real clock, on no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ProgramPipes window(DRONE_APP, {"--data-dir", (dir.path() / "data").string(), "--seed", "3", "--scene",
                                    "InGameScene", "--frames", "90", "--record", replay.string()});
    ASSERT_EQ(window.wait(), 0) << window.errors();
    EXPECT_GT(ReplayLines::Read(replay).size(), 90u) << "a real clock's readings are written for every frame";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--replay", replay.string()},
          std::vector<std::string>{"--replay", replay.string(), "--watch"}}) {
        ProgramPipes played(DRONE_APP, args);
        EXPECT_EQ(played.wait(), 0) << played.errors();
        EXPECT_NE(played.rest().find("replayed 90 frames: "), std::string::npos) << played.rest();
    }

    Record();  // a scripted run plays back headless only
    ProgramPipes watched(DRONE_APP, {"--replay", replay.string(), "--watch"});
    EXPECT_EQ(watched.wait(), 2);
    EXPECT_NE(watched.errors().find("plays back headless only"), std::string::npos) << watched.errors();
}

TEST_F(ReplayProgram, AnInputMovedByAFrameIsNamedAtTheFrameItShowsIn) {
    Record();
    auto lines = ReplayLines::Read(replay);
    // The tap on the right button, in frame 245, moves to frame 246: the hop it starts
    // ends a frame later, after the digest of frame 300.
    bool moved = false;
    for (auto& line : lines)
        if (line.rfind("{\"f\":245,", 0) == 0 && line.find("\"taps\":") != std::string::npos) {
            line.replace(0, 9, "{\"f\":246,");
            moved = true;
        }
    ASSERT_TRUE(moved);
    ReplayLines::Write(replay, lines);
    const Played played = Play();
    EXPECT_EQ(played.status, 1);
    EXPECT_NE(played.errors.find("the replay diverged at frame 300: "), std::string::npos) << played.errors;
    EXPECT_NE(played.errors.find("drone is "), std::string::npos) << played.errors;
}

TEST_F(ReplayProgram, ACutReplayPlaysToItsCutAndADamagedOneIsRefused) {
    Record();
    auto lines = ReplayLines::Read(replay);
    // A run killed while it wrote: the last lines gone, the one before half written.
    lines.resize(lines.size() - 3);
    lines.back() = lines.back().substr(0, lines.back().size() / 2);
    ReplayLines::Write(replay, lines, false);
    Played played = Play();
    EXPECT_EQ(played.status, 0) << played.errors;
    EXPECT_NE(played.out.find("the replay stops early: line "), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("is cut short"), std::string::npos) << played.out;

    ReplayLines::Write(replay, {"{\"replay\":\"drone-climb\",\"format\":1,\"seed\":5}"});
    played = Play();
    EXPECT_EQ(played.status, 2);
    EXPECT_NE(played.errors.find("is not a readable replay: its header lacks a field"), std::string::npos)
        << played.errors;

    ReplayLines::Write(replay, {"{\"replay\":\"drone-climb\",\"format\":7}"});
    played = Play();
    EXPECT_EQ(played.status, 2);
    EXPECT_NE(played.errors.find("newer than this program reads"), std::string::npos) << played.errors;
}
}  // namespace
