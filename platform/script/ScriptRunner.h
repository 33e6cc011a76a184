#pragma once
#include <cstdint>
#include <functional>
#include <iostream>
#include <string>

#include "platform/core/FrameDriver.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/script/ScriptCommand.h"
#include "platform/script/ScriptReport.h"

class LineReader;

// Plays the game headless by a script (see ScriptCommand for the commands): a program, a
// test or a bot drives the frames and the player's input, and reads the state back as
// lines of JSON (ScriptReport).
//
// tap, key, `ads reward`, `ads close` and dialog act in the next frame, where the engine
// itself would deliver them, so the game's handlers run inside a frame as in real play;
// `frames 1` after them lets them happen. A run stops early when the game quits.
//
// The run is the same for the same seed and script: a manual clock, a wall clock that
// starts at the seed's ManualClock::FixedWallStart, the log, the sound and the ad calls
// recorded instead of printed or played.
//
// In a test:
//     ScriptRunner runner({.seed = 7, .dumps = &out, .errors = &err});
//     runner.engine().RegisterScene("Menu", buildMenu);
//     runner.engine().LoadScene("Menu");
//     std::istringstream script("tap PlayButton\nframes 1\ndump\n");
//     EXPECT_EQ(runner.Run(script), ScriptRunner::kSuccess);
class ScriptRunner final : public FrameDriver {
public:
    static constexpr int kSuccess = 0;
    static constexpr int kGameError = 1;                // game code threw (Engine::uncaughtErrors)
    static constexpr int kScriptError = 2;              // a bad command; the message names its line
    static constexpr std::size_t kMaxLine = 64 * 1024;  // a longer line is a bad command

    struct Options {
        std::uint32_t seed = 1;
        std::ostream* dumps = &std::cout;   // the dump lines, flushed one by one
        std::ostream* errors = &std::cerr;  // the script's faults and the game's errors
    };
    // What a replay needs of a scripted run.
    struct ReplayHooks {
        // The clock the engine reads, made around the runner's manual clock.
        std::function<std::unique_ptr<Clock>(const Clock& manual)> wrapClock;
        // Told of every command that acts on the environment, as it is carried out.
        std::function<void(const ScriptCommand&)> onEnvironmentCommand;
        // Told when the script has ended, while its engine and scene still stand.
        std::function<void()> ended;
    };
    explicit ScriptRunner(Options options, ReplayHooks hooks = {});
    ~ScriptRunner() override;
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    HeadlessStepper& stepper() { return stepper_; }
    Engine& engine() override { return *engine_; }
    // One frame without a command (a replay of a scripted run repeats its commands' actions).
    bool StepFrame() override { return stepper_.StepFrame(); }
    void Stop() override { stepper_.Stop(); }

    // Reads and carries out the commands line by line as they arrive, then raises the quit
    // hooks. A stop signal (StopSignals) ends the run at the next frame, or at once while
    // it waits for a line, with 128 plus the signal's number. Else returns kScriptError at
    // the first bad command (the message goes to `errors`), kGameError when game code threw
    // during the run, kSuccess.
    int Run(std::istream& script);
    int Run(LineReader& script);
    // One command; throws ScriptError when it cannot be carried out.
    void Execute(const ScriptCommand& command);
    // Where `tap NAME` taps, in layout units: the centre of the widget of the active object
    // so named that a tap there reaches. Throws ScriptError saying why there is none (no such
    // object, not drawn, off the screen, takes no taps, covered by another object).
    Vector2 TapPoint(const std::string& name) const;

    // `drone-climb --headless --script FILE|-`: the commands of the file, or of standard
    // input for "-"; `loadFirstScene` registers the program's scenes and loads the first
    // one. A fresh data directory gets a device identifier made from the seed, so that what
    // the game derives from it repeats too. FILE must be a regular file (FileText::Open).
    static int RunProgram(const std::string& script, Options options,
                          const std::function<void(Engine&)>& loadFirstScene, ReplayHooks hooks = {});

private:
    class PendingActions;

    void act(std::string what, std::function<void()> action);
    // The commands that take more than a line: each frame is reported, and a quit or a
    // stop signal ends the run of frames.
    void StepFrames(long frames);
    void EndRewardedAd(bool earn);
    void CloseFullScreenAd();
    void TapDialog(const std::string& label);
    // `nextLine` gives false at the end of the script; it throws ScriptError for a line
    // that cannot be read.
    int run(const std::function<bool(std::string&)>& nextLine);
    int finish();

    Options options_;
    ReplayHooks hooks_;
    HeadlessStepper stepper_;
    Engine* engine_;
    ScriptReport report_;
    PendingActions* actions_;
};
