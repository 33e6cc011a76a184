// The game in its desktop window, as a player meets it: what a frame costs the whole
// process, how evenly the frames come at the 60 fps cap, how many text textures the
// counting numbers make, and how long the program takes from its exec to its first frame.
//
// The play runs in this process on the program's own parts (the mixer's sound, the paced
// window, the real scenes on a scratch data folder): the menu's play button, then a hop
// every third of a second by the arrow keys, on and on: crashes are forgiven before the
// screens see them, so the drone keeps climbing and the score and the best score keep
// counting (the frames in which other text appears as well are not counted as counting
// frames: that text makes its texture). The game's clock advances 1/60 s a frame, so every run plays the same
// course; the frames are paced by the real clock as in any window run. Its CPU time is the whole process's
// (every thread: the renderer's, the sound's), less what this driver itself spends finding the buttons and
// reading the labels.
//
// The start is timed on the build's own program: it runs with --frames 1 and
// DRONE_STARTUP_TRACE set, and each step it marks is timed from the moment before its exec.
//
// Needs a display (DISPLAY; bench/perf-table starts an Xvfb when there is none).
// Arguments: [--goals] [--seconds S] [--starts N].
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/LatencyStats.h"
#include "bench/SceneWatch.h"
#include "game/HeroScript.h"
#include "game/InGameScript.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/core/GameObject.h"
#include "platform/render/SdlCanvas.h"
#include "platform/system/DataPaths.h"
#include "platform/system/ScratchDir.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIRoot.h"
#include "platform/window/WindowRunner.h"
#include "scenes/InGameScene.h"
#include "scenes/Scenes.h"
#include "scenes/SplashScene.h"
#include "screens/DroneGameOverScript.h"

extern char** environ;

namespace {
// Measured with this program on the window code as it stood before the software
// renderer, the atlas, the digit strips and the start-up work (main at 839b9a2 with the
// start marks added): this machine (Xvfb, no GPU: Mesa's llvmpipe; 15 cores shared with
// other builds, load 16 to 21), Release, medians of three runs, scratch data in memory.
constexpr double kBeforeCpuMs = 12.7;
constexpr double kBeforeIntervalP99Ms = 19.1;
constexpr double kBeforeIntervalMaxMs = 20.9;
constexpr double kBeforeFirstFrameMs = 352;
constexpr double kBeforeTextTextures = 2.0;  // a counting frame: the score's and the best's

// Play and the still pause screen, measured before the renderer kept
// sprites at their drawn size and tint and skipped the frames that change nothing (this
// program at 7be2eef; the pause screen drawn every frame: load 6 to 8), beside what the
// same software renderer costs at the least: a window that only clears and presents, and
// one that copies the game's sprites of a play frame one to one over the same area.
constexpr double kBeforePlayCpuMs = 1.92, kFloorPlayCpuMs = 0.69, kGoalPlayCpuMs = 1.0;
constexpr double kBeforeStillCpuMs = 4.19, kFloorStillCpuMs = 0.155, kGoalStillCpuMs = 0.2;
// Page faults a frame in play with large blocks in mappings of their own from 128 KiB.
constexpr double kBeforePageFaults = 69, kGoalPageFaults = 5;

constexpr double kGoalCpuMs = 4, kGoalIntervalP99Ms = 18, kGoalIntervalMaxMs = 25, kGoalFirstFrameMs = 80;
constexpr long kWarmUpFrames = 60;  // the first second: sprites rasterised, sounds decoded
constexpr long kHopEvery = 20;

using Duration = std::chrono::steady_clock::duration;

Duration cpuTime(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return std::chrono::seconds(t.tv_sec) +
           std::chrono::duration_cast<Duration>(std::chrono::nanoseconds(t.tv_nsec));
}

double ms(Duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double monotonicSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Play {
    long frames = 0;
    double cpuMsPerFrame = 0;
    LatencyStats intervals;
    long countingFrames = 0;
    long textTexturesWhileCounting = 0;
    long digitStrips = 0;
    long crashes = 0;
    double pageFaultsPerFrame = 0;
};

// The process's page faults so far (the minor ones: memory mapped or touched anew).
long pageFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Taps the active object so named, if it is drawn; true when it did.
bool tapIfShown(Engine& engine, const char* name) {
    const GameObject* object = GameObject::Find(name);
    if (!object) return false;
    const auto centre = UIRoot::Collect().CentreOf(*object);
    if (!centre) return false;
    engine.input().tap(*centre);
    return true;
}

// Throws unless the frame just run was one of play: the in-game scene as it was at the
// first measured frame (`scene` is made then), with no crash that reached the screens.
void checkPlay(const Engine& engine, std::optional<SceneWatch>& scene) {
    const std::string at = "frame " + std::to_string(engine.framesRun()) + ": ";
    const GameObject* heroObject = GameObject::Find("Hero");
    const HeroScript* hero = heroObject ? heroObject->GetComponent<HeroScript>() : nullptr;
    if (!hero) throw std::runtime_error(at + "no play to measure in \"" + engine.activeSceneName() + "\"");
    if (!scene) scene.emplace(engine);
    scene->Check();
    const auto* screens =
        dynamic_cast<const DroneGameOverScript*>(hero->_InGameScript->_DroneGameOverScript.get());
    if (screens && screens->isShowGameOverScreen)
        throw std::runtime_error(at + "a crash reached the screens");
}

// The labels that count with a tween: the score, the best score and the coins.
constexpr const char* kCountingLabels[] = {"lbl_LevelCount", "lbl_HeightScoreCount", "lbl_CoinCount"};

// The texts every other label on the screen shows.
std::set<std::string> otherTexts(const Engine& engine) {
    std::set<std::string> texts;
    std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
        if (!o.activeInHierarchy()) return;
        if (const auto* label = o.GetComponent<UILabel>();
            label && std::ranges::find(kCountingLabels, o.name()) == std::end(kCountingLabels))
            texts.insert(o.name() + "=" + label->text);
        for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i));
    };
    for (const auto& root : engine.roots()) walk(*root);
    return texts;
}

// The scratch data folder in memory where the system has one: the saves' waits for the
// disk are the store's figures (storage_bench), not the window's.
std::filesystem::path memoryFolder() {
    std::error_code ec;
    return std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                         : std::filesystem::path();
}

// The game in its paced window, from its menu, on the process's one data folder (the
// preference store opens it for good): at first a first launch, where the privacy notice
// shows over the menu.
class GameWindow {
public:
    GameWindow() {
        AudioOutput::install(&audio_);
        WindowRunner::Options options;
        options.seed = 1;
        options.fixedFrameClock = true;
        runner_.emplace(options);
        Scenes::RegisterAll(runner_->engine());
        runner_->engine().LoadScene(SplashScene::kName);
    }
    ~GameWindow() {
        runner_->End();
        runner_.reset();
        AudioOutput::install(nullptr);
    }
    WindowRunner& runner() { return *runner_; }

private:
    MixerAudioBackend audio_;
    std::optional<WindowRunner> runner_;
};

struct Still {
    long frames = 0;
    long framesDrawn = 0;
    double cpuMsPerFrame = 0;
};

// Taps the object so named once it shows (within a few seconds), then lets the screen settle.
void tapWhenShown(WindowRunner& runner, const char* name) {
    for (int frame = 0; !tapIfShown(runner.engine(), name); ++frame)
        if (frame == 600 || !runner.RunFrames(1))
            throw std::runtime_error(std::string("no \"") + name + "\" to tap");
    if (!runner.RunFrames(kWarmUpFrames)) throw std::runtime_error("the game ended by itself");
}

// The pause screen of play, left alone: nothing on it moves (the menu's screens do not
// count as still: the drone flies on under them). Throws unless the pause screen shows in
// every measured frame.
Still stillScreen(double seconds) {
    GameWindow window;
    WindowRunner& runner = window.runner();
    Still result;
    result.frames = static_cast<long>(seconds * WindowRunner::kFramesPerSecond);
    tapWhenShown(runner, "PrivacyOkButton");
    tapWhenShown(runner, "PlayButton");
    tapWhenShown(runner, "PauseButton");
    const Duration start = cpuTime(CLOCK_PROCESS_CPUTIME_ID);
    const long drawnBefore = runner.canvas().framesDrawn();
    Duration checks{};
    for (long frame = 0; frame < result.frames; ++frame) {
        if (!runner.RunFrames(1)) throw std::runtime_error("the game ended by itself");
        const Duration checkStart = cpuTime(CLOCK_THREAD_CPUTIME_ID);
        const GameObject* pause = GameObject::Find(InGameScene::kPauseScreen);
        if (!pause || !pause->activeInHierarchy())
            throw std::runtime_error("frame " + std::to_string(frame) + ": the pause screen does not show");
        checks += cpuTime(CLOCK_THREAD_CPUTIME_ID) - checkStart;
    }
    result.cpuMsPerFrame = ms(cpuTime(CLOCK_PROCESS_CPUTIME_ID) - start - checks) / result.frames;
    result.framesDrawn = runner.canvas().framesDrawn() - drawnBefore;
    return result;
}

Play play(double seconds) {
    GameWindow window;
    WindowRunner& runner = window.runner();
    Engine& engine = runner.engine();

    Play result;
    const long frames = kWarmUpFrames + static_cast<long>(seconds * WindowRunner::kFramesPerSecond);
    std::map<std::string, std::string> shown;
    std::set<std::string> others;
    Duration driver{}, processStart{};
    long faultsStart = 0;
    std::optional<SceneWatch> playScene;
    auto last = std::chrono::steady_clock::now();
    for (long frame = 0; frame < frames; ++frame) {
        if (frame == kWarmUpFrames) {
            processStart = cpuTime(CLOCK_PROCESS_CPUTIME_ID);
            faultsStart = pageFaults();
            driver = {};
        }
        const Duration driverStart = cpuTime(CLOCK_THREAD_CPUTIME_ID);
        const GameObject* heroObject = GameObject::Find("Hero");
        HeroScript* hero = heroObject ? heroObject->GetComponent<HeroScript>() : nullptr;
        if (hero && hero->isDeath) {
            ++result.crashes;
            hero->isDeath = false;
            hero->m_BoxCollider->setEnabled(true);
        }
        if (!hero) {
            if (!tapIfShown(engine, "PrivacyOkButton")) tapIfShown(engine, "PlayButton");
        } else if (frame % kHopEvery == 0) {
            engine.input().pressKey(frame / kHopEvery % 2 ? KeyCode::LeftArrow : KeyCode::RightArrow);
        }
        const long madeBefore = runner.canvas().textTexturesMade();
        driver += cpuTime(CLOCK_THREAD_CPUTIME_ID) - driverStart;

        if (!runner.RunFrames(1)) throw std::runtime_error("the game ended by itself");

        const auto now = std::chrono::steady_clock::now();
        const Duration checkStart = cpuTime(CLOCK_THREAD_CPUTIME_ID);
        if (frame >= kWarmUpFrames) {
            checkPlay(engine, playScene);
            if (frame > kWarmUpFrames) result.intervals.add(now - last);
            bool counting = false;
            for (const char* name : kCountingLabels) {
                const GameObject* object = GameObject::Find(name);
                const auto* label = object ? object->GetComponent<UILabel>() : nullptr;
                if (!label) continue;
                std::string& before = shown[name];
                counting |= !before.empty() && before != label->text;
                before = label->text;
            }
            // A frame in which other text appears, a screen's or a banner's, makes its texture.
            std::set<std::string> nowShown = otherTexts(engine);
            const bool othersChanged = nowShown != others;
            others = std::move(nowShown);
            if (counting && !othersChanged) {
                ++result.countingFrames;
                result.textTexturesWhileCounting += runner.canvas().textTexturesMade() - madeBefore;
            }
        }
        last = now;
        driver += cpuTime(CLOCK_THREAD_CPUTIME_ID) - checkStart;
    }
    result.frames = frames - kWarmUpFrames;
    result.pageFaultsPerFrame = static_cast<double>(pageFaults() - faultsStart) / result.frames;
    if (result.countingFrames == 0)
        throw std::runtime_error("the score never counted: the drone did not climb");
    result.digitStrips = runner.canvas().digitStripsMade();
    result.cpuMsPerFrame = ms(cpuTime(CLOCK_PROCESS_CPUTIME_ID) - processStart - driver) / result.frames;
    return result;
}

// One start of the program: each marked step's time from the exec, in milliseconds.
std::map<std::string, double> start(const std::string& dataDir) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    ::setenv("DRONE_STARTUP_TRACE", "1", 1);
    std::vector<std::string> args{DRONE_PROGRAM, "--frames", "1", "--data-dir", dataDir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const double exec = monotonicSeconds();
    if (posix_spawn(&pid, DRONE_PROGRAM, &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error(std::string("cannot start ") + DRONE_PROGRAM);
    posix_spawn_file_actions_destroy(&actions);
    ::unsetenv("DRONE_STARTUP_TRACE");
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::map<std::string, double> steps;
    char step[64];
    double at = 0;
    for (const char* line = text.c_str(); *line;
         line = std::strchr(line, '\n') ? std::strchr(line, '\n') + 1 : "")
        if (std::sscanf(line, "startup: %63s %lf", step, &at) == 2) steps[step] = (at - exec) * 1000;
    if (!steps.count("first-frame")) throw std::runtime_error("the program showed no frame:\n" + text);
    return steps;
}

// The starts share one data folder, as a player's do: the first one finds no saved data
// and no rasterised sprites, and its first frame is `firstStart`.
std::map<std::string, double> medianStart(int starts, std::vector<std::string>& order, double& firstStart) {
    ScratchDir scratch("drone-climb-start-bench", memoryFolder());
    std::map<std::string, std::vector<double>> samples;
    for (int i = 0; i < starts; ++i)
        for (const auto& [step, at] : start(scratch.path().string())) {
            if (!samples.count(step)) order.push_back(step);
            samples[step].push_back(at);
            if (i == 0 && step == "first-frame") firstStart = at;
        }
    std::sort(order.begin(), order.end(),
              [&](const auto& a, const auto& b) { return median(samples[a]) < median(samples[b]); });
    std::map<std::string, double> medians;
    for (auto& [step, values] : samples) medians[step] = median(values);
    return medians;
}

void goal(const char* figure, double before, double now, double limit, const char* format = "%.2f") {
    char b[32], n[32], g[32];
    std::snprintf(b, sizeof b, format, before);
    std::snprintf(n, sizeof n, format, now);
    std::snprintf(g, sizeof g, format, limit);
    std::printf("%s\t%s\t%s\t<= %s\t%s\n", figure, b, n, g, now <= limit ? "met" : "missed");
}
}  // namespace

int main(int argc, char** argv) {
    bool goals = false;
    double seconds = 20;
    int starts = 10;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--goals")
            goals = true;
        else if (arg == "--seconds" && i + 1 < argc)
            seconds = std::stod(argv[++i]);
        else if (arg == "--starts" && i + 1 < argc)
            starts = std::stoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: window_bench [--goals] [--seconds S] [--starts N]\n");
            return 2;
        }
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "window_bench: no DISPLAY (bench/perf-table starts an Xvfb)\n");
        return 2;
    }
    try {
        std::vector<std::string> order;
        double firstStart = 0;
        const auto steps = medianStart(starts, order, firstStart);
        const ScratchDir data("drone-climb-window-bench", memoryFolder());
        DataPaths::overrideDataDir(data.path());
        const Still still = stillScreen(std::min(seconds, 10.0));  // from the first launch, before play
        const Play p = play(seconds);
        DataPaths::clearOverride();
        const double textsPerFrame =
            p.countingFrames ? static_cast<double>(p.textTexturesWhileCounting) / p.countingFrames : 0;
        if (goals) {
            goal("window: whole-process CPU a frame, ms", kBeforeCpuMs, p.cpuMsPerFrame, kGoalCpuMs);
            char figure[160];
            std::snprintf(figure, sizeof figure, "window: play, whole-process CPU a frame, ms (floor %.2f)",
                          kFloorPlayCpuMs);
            goal(figure, kBeforePlayCpuMs, p.cpuMsPerFrame, kGoalPlayCpuMs);
            std::snprintf(figure, sizeof figure,
                          "window: still screen (pause), whole-process CPU a frame, ms (floor %.3f)",
                          kFloorStillCpuMs);
            goal(figure, kBeforeStillCpuMs, still.cpuMsPerFrame, kGoalStillCpuMs, "%.3f");
            goal("window: page faults a frame in play", kBeforePageFaults, p.pageFaultsPerFrame,
                 kGoalPageFaults, "%.1f");
            goal("window: frame interval p99 at the 60 fps cap, ms", kBeforeIntervalP99Ms,
                 p.intervals.percentileMs(0.99), kGoalIntervalP99Ms, "%.1f");
            goal("window: frame interval max, ms", kBeforeIntervalMaxMs, p.intervals.percentileMs(1),
                 kGoalIntervalMaxMs, "%.1f");
            goal("exec to first frame in the window, ms (median)", kBeforeFirstFrameMs,
                 steps.at("first-frame"), kGoalFirstFrameMs, "%.0f");
            goal("text textures made a frame while counting", kBeforeTextTextures, textsPerFrame, 0, "%.3f");
            return 0;
        }
        std::printf("start, median of %d (ms from exec):", starts);
        for (const auto& step : order) std::printf(" %s %.1f", step.c_str(), steps.at(step));
        std::printf("\nthe first start, on a fresh data folder: first frame at %.1f ms", firstStart);
        std::printf("\nplay: %ld frames after %ld of warm-up, %ld crashes forgiven\n", p.frames,
                    kWarmUpFrames, p.crashes);
        std::printf("whole-process CPU a frame: %.2f ms; page faults a frame: %.1f\n", p.cpuMsPerFrame,
                    p.pageFaultsPerFrame);
        std::printf("frame intervals: %s\n", p.intervals.summary().c_str());
        std::printf(
            "still screen (pause): %ld frames, %ld of them drawn, whole-process CPU a frame: "
            "%.3f ms\n",
            still.frames, still.framesDrawn, still.cpuMsPerFrame);
        std::printf(
            "counting frames: %ld, text textures made in them: %ld (%.3f a frame); digit strips: %ld\n",
            p.countingFrames, p.textTexturesWhileCounting, textsPerFrame, p.digitStrips);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "window_bench: %s\n", e.what());
        return 1;
    }
}
