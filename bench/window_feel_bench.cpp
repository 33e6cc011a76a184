// What a player feels in the window (an X display; SDL's software renderer), on the fixed
// frame clock so that every run plays the same frames:
//  - the frame times around the menu's Play tap, from ten frames before it to sixty after
//    (the wall time of each whole frame: game, drawing and showing it);
//  - the frames from an arrow key to the first frame that draws the drone elsewhere, and in
//    how many of the 30 frames after that the drone or the course is drawn elsewhere than
//    in the frame before (where the window draws them: their world positions).
// With --shots DIR it keeps those 30 frames as PNG files. With --goals it prints the
// figures as `figure<TAB>before<TAB>now<TAB>goal<TAB>met|missed` lines.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/HeroScript.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/core/GameObject.h"
#include "platform/system/DataPaths.h"
#include "platform/system/ScratchDir.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UIRoot.h"
#include "platform/window/WindowRunner.h"
#include "scenes/InGameScene.h"
#include "scenes/Scenes.h"
#include "scenes/SplashScene.h"

namespace {
constexpr int kWidth = 518, kHeight = 921;
constexpr long kBeforeTap = 10, kAfterTap = 60;
constexpr long kHopFrames = 30;

// Measured on main before the smooth motion and the prepared game scene (this program
// built there, 2026-12-25, Xvfb, software renderer).
constexpr double kWorstPlayFrameBeforeMs = 17.1;  // the median of three runs: 14.1, 17.1, 19.9
constexpr long kKeyToMoveBefore = 1;
constexpr long kMovingFramesBefore = 6;
constexpr double kWorstPlayFrameGoalMs = 25;

bool tap(WindowRunner& runner, const char* name) {
    const GameObject* target = GameObject::Find(name);
    if (!target) return false;
    const std::optional<Vector2> point = UIRoot::Collect().CentreOf(*target);
    if (!point) return false;
    runner.engine().input().tap(*point);
    return true;
}

double frameMs(WindowRunner& runner) {
    const auto start = std::chrono::steady_clock::now();
    runner.RunFrames(1);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Drawn {
    Vector3 drone, course;
    bool operator==(const Drawn&) const = default;
};
// Where the drone and the course are drawn; throws unless the drone flies in the game.
Drawn drawn() {
    const GameObject* drone = GameObject::Find(InGameScene::kDrone);
    const GameObject* course = GameObject::Find(InGameScene::kCourse);
    const HeroScript* hero = drone ? drone->GetComponent<HeroScript>() : nullptr;
    if (!hero || !course) throw std::runtime_error("the game's scene is gone");
    if (hero->isDeath) throw std::runtime_error("the drone crashed: the hop measured is not a hop");
    return {drone->transform().position(), course->transform().position()};
}
}  // namespace

int run(int argc, char** argv) {
    bool goals = false;
    std::optional<std::filesystem::path> shots;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--goals") == 0) {
            goals = true;
        } else if (std::strcmp(argv[i], "--shots") == 0 && i + 1 < argc) {
            shots = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--goals] [--shots DIR]\n", argv[0]);
            return 2;
        }
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "window_feel_bench needs an X display (DISPLAY)\n");
        return 2;
    }
    ScratchDir data("drone-climb-feel-bench");
    DataPaths::overrideDataDir(data.path());
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The sound as the program has it: the clips load with the scenes.
    MixerAudioBackend sound;
    AudioOutput::install(&sound);
    WindowRunner::Options options;
    options.width = kWidth;
    options.height = kHeight;
    options.paced = false;
    options.fixedFrameClock = true;
    options.seed = 7;
    WindowRunner runner(options);
    Scenes::RegisterAll(runner.engine());
    runner.engine().LoadScene(SplashScene::kName);

    runner.RunFrames(30);
    if (tap(runner, "PrivacyOkButton")) runner.RunFrames(1);
    runner.RunFrames(120);
    std::vector<double> times;
    for (long i = 0; i < kBeforeTap; ++i) times.push_back(frameMs(runner));
    if (!tap(runner, "PlayButton")) {
        std::fprintf(stderr, "no play button to tap\n");
        return 1;
    }
    for (long i = 0; i < kAfterTap; ++i) times.push_back(frameMs(runner));
    if (runner.engine().activeSceneName() != InGameScene::kName) {
        std::fprintf(stderr, "the play tap did not open the game\n");
        return 1;
    }
    double worst = 0;
    long worstAt = 0;
    for (size_t i = 0; i < times.size(); ++i)
        if (times[i] > worst) {
            worst = times[i];
            worstAt = static_cast<long>(i) - kBeforeTap;
        }

    runner.RunFrames(60);
    const Drawn atRest = drawn();
    runner.engine().input().pressKey(KeyCode::RightArrow);
    long keyToMove = 0;
    Drawn last = atRest;
    for (long i = 1; i <= 10 && keyToMove == 0; ++i) {
        runner.RunFrames(1);
        last = drawn();
        if (!(last == atRest)) keyToMove = i;
    }
    long moving = 0;
    for (long i = 0; i < kHopFrames; ++i) {
        if (shots) {
            std::filesystem::create_directories(*shots);
            char name[32];
            std::snprintf(name, sizeof name, "hop_%02ld.png", i);
            runner.RunAndCapture(1).SavePng(*shots / name);
        } else {
            runner.RunFrames(1);
        }
        const Drawn now = drawn();
        moving += !(now == last);
        last = now;
    }
    runner.End();
    AudioOutput::install(nullptr);

    if (goals) {
        const auto met = [](bool ok) { return ok ? "met" : "missed"; };
        std::printf("worst frame around the Play tap (ms)\t%.1f\t%.1f\t%.0f\t%s\n", kWorstPlayFrameBeforeMs,
                    worst, kWorstPlayFrameGoalMs, met(worst <= kWorstPlayFrameGoalMs));
        std::printf("frames from a key to visible movement\t%ld\t%ld\t1\t%s\n", kKeyToMoveBefore, keyToMove,
                    met(keyToMove == 1));
        std::printf("frames of 30 in a hop drawing movement\t%ld\t%ld\t30\t%s\n", kMovingFramesBefore, moving,
                    met(moving == kHopFrames));
        return 0;
    }
    std::printf("play tap: worst frame %.1f ms, %ld frames after the tap; the frames (ms) from %ld before:\n",
                worst, worstAt, kBeforeTap);
    for (double t : times) std::printf(" %.1f", t);
    std::printf(
        "\nkey to movement: the drone is drawn moved in frame %ld after the key (1: the frame it arrives)\n",
        keyToMove);
    std::printf("hop: %ld of %ld frames draw the drone or the course moved\n", moving, kHopFrames);
    return 0;
}

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "window_feel_bench: %s\n", e.what());
        return 1;
    }
}
