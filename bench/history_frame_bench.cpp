// The frame that writes a run's record: the in-game scene headless on a real data folder,
// runs played to their game over one after another; each frame's CPU time is measured, and
// the frames in which the history gained a record (the preferences' sync and the record's
// transaction) are compared with the others.
//   history_frame_bench [RUNS]     (30 by default)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "history/RunHistory.h"
#include "platform/core/GameObject.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/system/DataPaths.h"
#include "platform/system/ScratchDir.h"
#include "scenes/InGameScene.h"
#include "scenes/Scenes.h"

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 30;
    const ScratchDir data("drone-climb-history-frame");
    DataPaths::overrideDataDir(data.path());
    HeadlessStepper::Options options;
    options.seed = 5;
    HeadlessStepper stepper(options);
    Scenes::RegisterAll(stepper.engine());
    stepper.engine().LoadScene(InGameScene::kName);
    std::vector<double> writing, others;
    RunHistory& history = RunHistory::shared();
    for (long frame = 0; static_cast<int>(history.records().size()) < runs && frame < 60L * 60 * 60;
         ++frame) {
        if (frame % 12 == 0) stepper.pressKey(frame % 24 ? KeyCode::LeftArrow : KeyCode::RightArrow);
        // The back key on the game-over screen plays again.
        if (frame % 30 == 0 && GameObject::Find("GameOverScreen")) stepper.pressKey(KeyCode::Escape);
        const std::size_t before = history.records().size();
        const auto start = std::chrono::steady_clock::now();
        stepper.runFrames(1);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        (history.records().size() > before ? writing : others).push_back(ms);
    }
    DataPaths::clearOverride();
    if (writing.size() < static_cast<std::size_t>(runs)) {
        std::fprintf(stderr, "history_frame_bench: only %zu runs ended; nothing measured\n", writing.size());
        return 1;
    }
    auto percentile = [](std::vector<double> v, double p) {
        std::sort(v.begin(), v.end());
        return v[static_cast<std::size_t>(p * (v.size() - 1))];
    };
    std::printf(
        "the frame that writes a record (%zu): median %.2f ms, max %.2f ms; other frames (%zu): median %.3f "
        "ms, 99th percentile %.3f ms\n",
        writing.size(), percentile(writing, 0.5), percentile(writing, 1), others.size(),
        percentile(others, 0.5), percentile(others, 0.99));
    std::fflush(stdout);
    return percentile(writing, 1) <= 25 ? 0 : 1;
}
