// The frames of game over with everything a run's end writes: the preferences' commit, the
// run's record in the history (SQLite) and its kept replay (the recording in memory, gzip,
// written atomically), on a data folder on the disk (beside the working folder, not in a
// memory file system) and with the real frame budget: every frame's wall time counts.
//
// The game's own "InGameScene", headless, recorded as the program records it, through a
// clock that jitters as the window's real one does, so that every frame has its line. Each
// run climbs by hops left and right until it crashes and reaches game over; the first run
// waits five minutes before its first hop, so that its replay holds five minutes of play.
// A run is measured only if game over came (a record was added) and its replay was written:
// otherwise the bench fails, saying which. It fails too when a frame around game over
// (from two frames before the record to three after) passes kBudgetMs.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/JitterClock.h"
#include "history/RunHistory.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/replay/KeptReplay.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/system/DataPaths.h"
#include "platform/system/ScratchDir.h"
#include "scenes/InGameScene.h"
#include "scenes/Scenes.h"
#include "screens/KeptReplays.h"
#include "storage/Settings.h"

namespace {
constexpr double kBudgetMs = 25;
constexpr int kRuns = 3;
constexpr long kFirstWait = 5 * 60 * 60;  // five minutes of frames before the first run's first hop
constexpr long kHopEvery = 30;
constexpr long kMostFrames = 20 * 60 * 60;

struct Measured {
    long frames = 0;        // of the recording when the run ended
    double gameOverMs = 0;  // the largest frame around game over
    double worstElsewhereMs = 0;
    std::uintmax_t replayBytes = 0;
    long mark = 0;
};

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "kept_replay_bench: FAILED: %s\n", why.c_str());
    std::exit(1);
}
}  // namespace

int main() {
    const ScratchDir scratch("kept-replay-bench", std::filesystem::current_path());
    DataPaths::overrideDataDir(scratch.path());
    std::unique_ptr<JitterClock> jitter;
    std::unique_ptr<ReplayRecorder> recorder;
    HeadlessStepper::Options options;
    options.seed = 11;
    options.wrapClock = [&](const Clock& manual) {
        jitter = std::make_unique<JitterClock>(manual);
        replay::Header header;
        header.version = "bench";
        header.seed = options.seed;
        header.scene = InGameScene::kName;
        header.mode = "headless";
        recorder = std::make_unique<ReplayRecorder>(header, *jitter);
        return recorder->MakeClock();
    };
    HeadlessStepper stepper(options);
    Engine& engine = stepper.engine();
    engine.setFrameObserver(recorder.get());
    recorder->setDigest([] {
        return replay::Digest{{"score", std::to_string(Settings::get().iCurrentScore())}};
    });
    recorder->setGameFrames([] { return Time::frameCount(); });
    KeptReplays::KeepRunsWith([&](long firstFrame, KeptReplays::Writer write) {
        return recorder->KeepRun(firstFrame, std::move(write));
    });
    Scenes::RegisterAll(engine);
    engine.LoadScene(InGameScene::kName);

    std::vector<Measured> runs;
    using Ms = std::chrono::duration<double, std::milli>;
    for (int run = 0; run < kRuns; ++run) {
        if (run > 0) engine.LoadScene(InGameScene::kName);
        const std::size_t recordsBefore = RunHistory::shared().records().size();
        std::vector<double> frameMs;
        long recordFrame = -1;
        const long wait = run == 0 ? kFirstWait : 60;
        for (long f = 0; recordFrame < 0 || f <= recordFrame + 3; ++f) {
            if (f > kMostFrames) fail("run " + std::to_string(run + 1) + " reached no game over");
            if (f >= wait && (f - wait) % kHopEvery == 0)
                stepper.pressKey((f / kHopEvery) % 2 ? KeyCode::LeftArrow : KeyCode::RightArrow);
            const auto start = std::chrono::steady_clock::now();
            stepper.runFrames(1);
            frameMs.push_back(Ms(std::chrono::steady_clock::now() - start).count());
            if (recordFrame < 0 && RunHistory::shared().records().size() > recordsBefore) recordFrame = f;
        }
        const RunRecord record = RunHistory::shared().records().back();
        if (record.abandoned)
            fail("run " + std::to_string(run + 1) + " was abandoned, not ended by game over");
        const auto path = KeptReplays::PathOf(record.replayName);
        if (!path || !std::filesystem::exists(*path))
            fail("run " + std::to_string(run + 1) + " has no kept replay (\"" + record.replayName + "\")");
        Measured m;
        m.frames = engine.framesRun();
        m.replayBytes = std::filesystem::file_size(*path);
        m.mark = KeptReplay::Read(*path).mark.value_or(-1);
        for (long f = 0; f < static_cast<long>(frameMs.size()); ++f) {
            double& into = f >= recordFrame - 2 ? m.gameOverMs : m.worstElsewhereMs;
            into = std::max(into, frameMs[f]);
        }
        runs.push_back(m);
    }
    engine.setFrameObserver(nullptr);
    KeptReplays::Stop();

    std::printf("%-4s %10s %8s %12s %14s %16s\n", "run", "recorded", "mark", "replay", "game over",
                "other frames");
    bool met = true;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Measured& m = runs[i];
        std::printf("%-4zu %7.1f min %8ld %9.1f KB %11.2f ms %13.2f ms\n", i + 1, m.frames / 3600.0, m.mark,
                    m.replayBytes / 1024.0, m.gameOverMs, m.worstElsewhereMs);
        met = met && m.gameOverMs <= kBudgetMs;
    }
    std::printf("the largest frame around game over within %.0f ms: %s\n", kBudgetMs, met ? "met" : "MISSED");
    return met ? 0 : 1;
}
