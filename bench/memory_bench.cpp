// The game's memory over long play: the resident set, sampled as it goes, of
//  - play in the desktop window for a span of game time (30 minutes by default): the
//    play-testing bot flies, buys continuations with its coins and starts the next run at
//    each game over, through the window's own frames, drawing and sound. The frames run
//    as fast as the window draws them (unpaced), each 1/60 s of game time, so half an hour
//    of play takes a few minutes; full-screen ads close by themselves;
//  - restarts headless (100,000 by default): the drone hops into an obstacle, the game-over
//    screen comes, and its play button starts the next run, all in one engine.
// Each part runs in a process of its own. Figures: the resident set after the first minute
// (or the first tenth of the restarts) and at the end; the memory counts as flat when the
// end is within 5 % of that; the highest sample is told beside it.
//
// The window needs a display (DISPLAY; an Xvfb does).
// Arguments: [--window-seconds S] [--restarts N] (0 skips that part).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/SceneWatch.h"
#include "bot/BotRunner.h"
#include "game/HeroScript.h"
#include "game/InGameScript.h"
#include "platform/ads/AdSettings.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/render/SdlCanvas.h"
#include "platform/system/DataPaths.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/ScratchDir.h"
#include "platform/window/WindowRunner.h"
#include "scenes/InGameScene.h"
#include "scenes/Scenes.h"
#include "scenes/SplashScene.h"
#include "screens/DroneGameOverScript.h"

namespace {
constexpr double kFlatWithin = 0.05;
constexpr double kSettledSeconds = 60;  // the window's first minute fills its caches
constexpr double kSampleEverySeconds = 60;
constexpr long kHopEvery = 8;             // a quick player's taps
constexpr long kFramesToGameOver = 6000;  // a crash and its screens take far less

double residentMiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    double kib = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::atof(line + 6);
    std::fclose(status);
    return kib / 1024;
}

// The resident set's samples: the first once settled, the highest from then on, the last.
struct Samples {
    double settled = 0, peak = 0, last = 0;

    double Take(bool settledNow) {
        last = residentMiB();
        if (settled == 0 && settledNow) settled = last;
        if (settled > 0) peak = std::max(peak, last);
        return last;
    }

    // The verdict: the end against the first settled sample; the peak is told beside it.
    bool Report(const char* part) const {
        const auto percent = [&](double value) {
            return settled > 0 ? (value - settled) / settled * 100 : 0;
        };
        const bool flat = percent(last) <= kFlatWithin * 100;
        std::printf(
            "%s: %.1f MiB once settled, %.1f MiB at the end: %+.1f %% (%s, within %.0f %%); peak %.1f MiB "
            "(%+.1f %%)\n",
            part, settled, last, percent(last), flat ? "flat" : "GROWS", kFlatWithin * 100, peak,
            percent(peak));
        return flat;
    }
};

// Bot play in the window until `seconds` of game time have passed.
bool windowPlay(double seconds) {
    BotRunner::Options botOptions;
    botOptions.maxFrames = static_cast<long>(kSampleEverySeconds * WindowRunner::kFramesPerSecond / 4);
    // A slower, short-sighted player: it crashes within the first minute, pays, starts
    // again, and so shows every screen of play while the caches fill.
    botOptions.policy.tapGap = 14;
    botOptions.policy.depth = 1;
    BotRunner bot(botOptions);  // plays on a scratch folder of its own
    // Full-screen ads close by themselves, as headless: the bot does not tap them away.
    AdSettings ads;
    ads.autoClose = true;
    AdSettings::setActive(ads);
    MixerAudioBackend audio;
    AudioOutput::install(&audio);
    WindowRunner::Options options;
    options.seed = 1;
    options.paced = false;
    options.fixedFrameClock = true;
    WindowRunner runner(options);
    Scenes::RegisterAll(runner.engine());
    runner.engine().LoadScene(SplashScene::kName);

    std::printf("window: game seconds, resident MiB, runs, continuations, textures, atlas pages, fonts\n");
    Samples resident;
    double nextSample = 0;
    int runs = 0, continuations = 0;
    for (std::uint32_t chunk = 1;; ++chunk) {
        const double now = runner.engine().time().time;
        if (now >= nextSample || now >= seconds) {
            // Settled means every screen of play has shown: a crash, a continuation, a game
            // over and a fresh run.
            if (resident.settled == 0 && now >= kSettledSeconds && (runs == 0 || continuations == 0))
                throw std::runtime_error("the bot's first " + std::to_string(static_cast<int>(now)) +
                                         " s showed not every screen of play: " + std::to_string(runs) +
                                         " fresh runs, " + std::to_string(continuations) + " continuations");
            std::printf("window\t%.0f\t%.1f\t%d\t%d\t%zu\t%zu\t%zu\n", now,
                        resident.Take(now >= kSettledSeconds), runs, continuations,
                        runner.canvas().cachedTextures(), runner.canvas().spritePages(),
                        runner.canvas().openFonts());
            std::fflush(stdout);
            nextSample += kSampleEverySeconds;
        }
        if (now >= seconds) break;
        const BotRunner::Run run = bot.PlayOn(runner, chunk);
        runs += run.freshRunStarted;
        continuations += run.continuations;
    }
    AudioOutput::install(nullptr);
    return resident.Report("window");
}

// Crash, game over and a fresh run, `restarts` times in one engine: the drone hops left
// until it hits something, and the game-over screen's play button starts the next run.
bool headlessRestarts(long restarts) {
    const ScratchDir scratch("drone-climb-memory-bench");
    DataPaths::overrideDataDir(scratch.path());
    PlatformLog::Capture log;  // each run's lines, dropped as it ends
    HeadlessStepper stepper;
    Engine& engine = stepper.engine();
    Scenes::RegisterAll(engine);
    engine.LoadScene(InGameScene::kName);
    stepper.runFrames(1);
    // Every restart is in this one scene: its objects are held by references that empty
    // when they are destroyed, and a frame that loads a scene ends the part.
    const SceneWatch scene(engine);
    const Ref<HeroScript> hero = GameObject::Find(InGameScene::kDrone)->GetComponent<HeroScript>();
    const auto& screens =
        dynamic_cast<const DroneGameOverScript&>(*hero->_InGameScript->_DroneGameOverScript);
    const Ref<GameObject> gameOver = screens.m_GameOverScreen;
    const auto step = [&] {
        stepper.runFrames(1);
        scene.Check();
    };
    std::printf("restarts: restarts, resident MiB, frames\n");
    const long every = std::max(1L, restarts / 20);
    Samples resident;
    for (long i = 0; i <= restarts; ++i) {
        if (i % every == 0 || i == restarts) {
            std::printf("restarts\t%ld\t%.1f\t%ld\n", i, resident.Take(i >= restarts / 10),
                        engine.time().frameCount);
            std::fflush(stdout);
        }
        if (i == restarts) break;
        log.clear();
        for (long frame = 0; !gameOver->activeInHierarchy(); ++frame) {
            if (frame == kFramesToGameOver) throw std::runtime_error("no game over after a crash");
            if (!hero->isDeath && frame % kHopEvery == 0) engine.input().pressKey(KeyCode::LeftArrow);
            step();
        }
        for (long frame = 0; gameOver->activeInHierarchy(); ++frame) {
            if (frame == kFramesToGameOver) throw std::runtime_error("the play button started no run");
            BotRunner::TapIfShown(engine, "PlayButton");
            step();
        }
    }
    DataPaths::clearOverride();
    return resident.Report("restarts");
}

// Runs `part` in a child process: its memory is its own. True when it reports flat memory.
template <class Part>
bool inChild(Part part) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            const bool flat = part();
            std::fflush(stdout);
            std::_Exit(flat ? 0 : 1);
        } catch (const std::exception& e) {
            std::fflush(stdout);
            std::fprintf(stderr, "memory_bench: %s\n", e.what());
            std::_Exit(2);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

int main(int argc, char** argv) {
    double windowSeconds = 30 * 60;
    long restarts = 100000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--window-seconds" && i + 1 < argc)
            windowSeconds = std::atof(argv[++i]);
        else if (arg == "--restarts" && i + 1 < argc)
            restarts = std::atol(argv[++i]);
        else {
            std::fprintf(stderr, "usage: memory_bench [--window-seconds S] [--restarts N]\n");
            return 2;
        }
    }
    bool flat = true;
    if (windowSeconds > 0) flat &= inChild([&] { return windowPlay(windowSeconds); });
    if (restarts > 0) flat &= inChild([&] { return headlessRestarts(restarts); });
    return flat ? 0 : 1;
}
