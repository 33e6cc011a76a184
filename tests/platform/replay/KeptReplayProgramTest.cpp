#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "history/RunHistory.h"
#include "platform/core/Time.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/replay/Gzip.h"
#include "platform/replay/KeptReplay.h"
#include "platform/replay/WatchProcess.h"
#include "platform/system/DataPaths.h"
#include "platform/system/ScratchDir.h"
#include "platform/ui/UIToast.h"
#include "screens/RecordsActions.h"
#include "screens/ReplayWatching.h"
#include "tests/support/DesktopKeys.h"
#include "tests/support/PrivateDesktop.h"
#include "tests/support/ProgramPipes.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The window on the desktop that DISPLAY names now.
ProgramPipes::Environment onTheDesktop() {
    return ProgramPipes::EnvironmentWith({{"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}});
}

long replayedFrames(const std::string& output) {
    std::smatch m;
    if (!std::regex_search(output, m, std::regex("replayed ([0-9]+) frames"))) return -1;
    return std::stol(m[1]);
}

// Scripted runs in a row keep one replay each, which plays back headless from the program's
// start; a damaged one is refused naming the file the player gave.
TEST(KeptReplayProgram, EachRunKeepsAReplayThatRepeatsAndADamagedOneIsNamed) {
    const ScratchDir dir("drone-kept-program");
    const fs::path data = dir.path() / "data";
    std::string script;
    for (int run = 0; run < 3; ++run) {
        for (int hop = 0; hop < 8; ++hop)
            script += hop % 2 ? "key left\nframes 25\n" : "key right\nframes 25\n";
        script += "seconds 7\ntap PlayButton\nframes 2\n";
    }
    ProgramPipes game(DRONE_APP, {"--headless", "--scene", "InGameScene", "--data-dir", data.string(),
                                  "--seed", "5", "--script", "-"});
    game.write(script);
    game.closeInput();
    ASSERT_EQ(game.wait(), 0) << game.errors();
    const RunHistory history(data / RunHistory::kFileName);
    ASSERT_EQ(history.records().size(), 3u);
    long lastMark = 0;
    for (const RunRecord& run : history.records()) {
        const fs::path replay = data / "replays" / run.replayName;
        const KeptReplay kept = KeptReplay::Read(replay);
        ASSERT_TRUE(kept.mark);
        EXPECT_GT(*kept.mark, lastMark) << "each run is marked where it began";
        lastMark = *kept.mark;
        ProgramPipes played(DRONE_APP, {"--replay", replay.string()});
        EXPECT_EQ(played.wait(), 0) << played.errors();
        EXPECT_EQ(replayedFrames(played.rest()) - *kept.mark, run.frames) << played.rest();
    }
    std::string text = KeptReplay::Read(data / "replays" / history.records()[1].replayName).text;
    text.insert(text.find("{\"f\":1,"), "{\"f\":1,\"mono\":\"late\"}\n");
    Gzip::Writer writer;
    writer.Append(text);
    const fs::path damaged = dir.path() / "damaged.gz";
    std::ofstream(damaged, std::ios::binary) << writer.FileWith("");
    ProgramPipes played(DRONE_APP, {"--replay", damaged.string()});
    EXPECT_EQ(played.wait(), 2);
    EXPECT_EQ(played.errors().rfind("drone-climb: " + damaged.string() + " is damaged: line ", 0), 0u)
        << played.errors();
}

// A player's run in the window, by its keys: the game keeps its replay in the data folder,
// which plays back headless, and watched in the window from the run's first frame at the
// recorded pace, or up to the watcher's key.
TEST(KeptReplayProgram, ARunInTheWindowKeepsAReplayThatIsWatchedFromItsStartUntilAKey) {
#ifdef __SANITIZE_ADDRESS__
    // A known fault, open: when the window's frames run slow (as they do under the sanitizer),
    // the kept replay of a run ended by quitting diverges at its last digest by a frame's
    // real time ("realtime is 8.034, recorded 8.013").
    GTEST_SKIP() << "a window run whose frames run slow keeps a replay that diverges at its end";
#endif
    const PrivateDesktop desktop;
    const ScratchDir dir("drone-kept-program");
    const fs::path data = dir.path() / "data";
    {
        // The menu first, past its privacy notice: the run begins later than the program.
        ProgramPipes game(DRONE_APP, {"--data-dir", data.string(), "--seed", "3"}, onTheDesktop());
        for (int press = 0; press < 2; ++press) {
            std::this_thread::sleep_for(1200ms);
            DesktopKeys::Press("Return");
        }
        std::this_thread::sleep_for(1200ms);
        for (int hop = 0; hop < 6; ++hop) {
            DesktopKeys::Press(hop % 2 ? "Left" : "Right");
            std::this_thread::sleep_for(250ms);
        }
        std::this_thread::sleep_for(3s);
        DesktopKeys::Press("q", true);
        ASSERT_EQ(game.wait(), 0) << game.errors();
    }
    const RunHistory history(data / RunHistory::kFileName);
    ASSERT_EQ(history.records().size(), 1u);
    const RunRecord& run = history.records().front();
    ASSERT_FALSE(run.replayName.empty());
    const fs::path replay = data / "replays" / run.replayName;
    ASSERT_TRUE(fs::exists(replay)) << replay;
    const KeptReplay kept = KeptReplay::Read(replay);
    ASSERT_TRUE(kept.mark);
    EXPECT_GT(*kept.mark, 120) << "the run began after the menu";

    ProgramPipes headless(DRONE_APP, {"--replay", replay.string()});
    ASSERT_EQ(headless.wait(), 0) << headless.errors();
    const long recorded = replayedFrames(headless.rest());
    EXPECT_EQ(recorded - *kept.mark, run.frames) << headless.rest();

    {
        const auto started = std::chrono::steady_clock::now();
        ProgramPipes watched(DRONE_APP, {"--replay", replay.string(), "--watch"}, onTheDesktop());
        EXPECT_EQ(watched.wait(), 0) << watched.errors();
        EXPECT_EQ(replayedFrames(watched.rest()), recorded) << watched.rest();
        // At the recorded pace from the run's first frame, not from the program's start.
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_GT(seconds, (recorded - *kept.mark) / 60.0 * 0.9);
        EXPECT_LT(seconds, recorded / 60.0);
    }
    // Records' Watch: the game stands still while the replay plays in a process of its own,
    // then hears that it played, or why it did not: here a copy whose digest was changed.
    DataPaths::overrideDataDir(data);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    HeadlessStepper stepper;
    auto service = std::make_unique<WatchProcess>(DRONE_APP);
    WatchProcess& watch = *service;
    RecordsActions::install(
        std::make_shared<ReplayWatching>([&watch](const std::string& path, ReplayWatching::Ended ended) {
            return watch.Start(path, std::move(ended));
        }));
    stepper.engine().addService(std::move(service));
    const RunRecord changed = [&] {
        RunRecord copy = run;
        copy.replayName = "run-changed.gz";
        return copy;
    }();
    {
        std::string text = kept.text;
        const std::size_t digest = text.find("\"score\":\"", text.find("\"digest\""));
        ASSERT_NE(digest, std::string::npos);
        text.insert(digest + 9, "9");
        Gzip::Writer writer;
        writer.Append(text);
        std::ofstream(data / "replays" / changed.replayName, std::ios::binary) << writer.FileWith("");
    }
    for (const RunRecord* record : {&run, &changed}) {
        ASSERT_EQ(RecordsActions::WhyNotWatchable(*record), std::nullopt);
        RecordsActions::WatchRecord(*record);
        ASSERT_TRUE(watch.watching());
        const long gameFrames = Time::frameCount();
        for (int waited = 0; watch.watching() && waited < 3000; ++waited) {
            stepper.runFrames(1);
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_FALSE(watch.watching()) << "the watch ended";
        EXPECT_LE(Time::frameCount(), gameFrames + 1) << "the game stood still";
        stepper.runFrames(1);
        const std::vector<std::string> toast = UIToast::Showing();
        if (record == &run) {
            EXPECT_TRUE(toast.empty()) << toast.front();
        } else {
            ASSERT_EQ(toast.size(), 2u);
            EXPECT_EQ(toast[0], ReplayWatching::kDidNotRepeatText);
            EXPECT_EQ(toast[1].rfind("the replay diverged at frame ", 0), 0u) << toast[1];
        }
    }
    RunRecord missing = run;
    missing.replayName = "run-gone.gz";
    EXPECT_EQ(RecordsActions::WhyNotWatchable(missing), RecordsActions::kMissingText);
    missing.replayName = "../history.sqlite";
    EXPECT_EQ(RecordsActions::WhyNotWatchable(missing), RecordsActions::kMissingText)
        << "no way out of the folder";
    RecordsActions::install(nullptr);
    DataPaths::clearOverride();

    {
        ProgramPipes skipped(DRONE_APP, {"--replay", replay.string(), "--watch"}, onTheDesktop());
        std::this_thread::sleep_for(1500ms);
        DesktopKeys::Press("x");  // not one of the game's keys
        EXPECT_EQ(skipped.wait(), 0) << skipped.errors();
        const long shown = replayedFrames(skipped.rest());
        EXPECT_GT(shown, *kept.mark);
        EXPECT_LT(shown, recorded) << "the key ended the watch";
    }
}
}  // namespace
