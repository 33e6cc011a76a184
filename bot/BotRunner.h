#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <vector>

#include "bot/BotPolicy.h"
#include "platform/core/Clock.h"
#include "platform/core/FrameDriver.h"
#include "platform/system/ScratchDir.h"

class DroneGameOverScript;
class Engine;
class HeroScript;
class InGameScript;
class Transform;

// Plays the real game headless with BotPolicy: each run on a fresh HeadlessStepper with
// its own seed, from the menu's play button into "InGameScene". The policy flies the
// drone through the arrow keys; after a crash the runner buys a continuation on the
// save-me offer when the coins allow (a tap on "CoinButton"), and at the game-over screen
// it taps "PlayButton" and checks that a fresh run began, which ends the run. Taps go
// through the real hit testing at the centre of the object.
//
// Without a data directory of its own the runner plays on a scratch directory, cleared
// before every run (a first start's 100 coins), and removed at the end; the player's saved
// data is never read or written.
//
// A stop signal (StopSignals) ends the run at the next frame and the bot plays no more.
class BotRunner {
public:
    // Seconds of game time after which a run ends, crashed or not.
    static constexpr double kDefaultTimeLimit = 3600;

    // What a recording of a run needs (--record).
    struct RunHooks {
        // The clock the run's engine reads, made around the stepper's manual clock.
        std::function<std::unique_ptr<Clock>(const Clock& manual)> wrapClock;
        std::function<void(Engine&)> started;  // the engine is made, the first scene not loaded
        std::function<void()> ended;           // the run is over, its engine still there
    };
    struct Options {
        int runs = 1;
        std::uint32_t seed = 1;    // run i plays on seed + i
        std::optional<int> until;  // a run also ends once the score reaches this
        bool useDataDir = false;   // play on the data directory already in effect
        long maxFrames =
            static_cast<long>(kDefaultTimeLimit * 60);  // a run ends after this many frames at most
        BotPolicy::Options policy;
        std::ostream* progress = nullptr;  // one line per run
        RunHooks hooks;
    };

    struct Run {
        std::uint32_t seed = 0;
        int score = 0;
        int coins = 0;          // coins picked up
        int continuations = 0;  // bought with coins
        int crashHeight = -1;   // the drone's height on the course at the last crash; -1: none
        long frames = 0;
        double wallSeconds = 0;
        bool gameOverShown = false;
        bool freshRunStarted = false;  // the game-over screen's play button began a new run
        bool timedOut = false;         // the run was still going at Options::maxFrames
        long modelMisses = 0;
        size_t gameErrors = 0;
        bool stopped = false;  // by a stop signal
    };

    explicit BotRunner(Options options);
    ~BotRunner();
    BotRunner(const BotRunner&) = delete;
    BotRunner& operator=(const BotRunner&) = delete;

    std::vector<Run> PlayAll();
    // One run on a fresh headless stepper, from the menu.
    Run Play(std::uint32_t seed);
    // One run on a driver whose engine has the game's scenes: from the menu, or straight on
    // when the in-game scene shows (as it does after a run's play tap). The driver's own
    // seed is its own; `seed` only names the run.
    Run PlayOn(FrameDriver& driver, std::uint32_t seed);
    // A tap for the next frame at the centre of the active object so named, when a tap
    // there reaches it (through the UI's hit testing, as a player's would) and the object
    // takes presses now (a screen of play holds them back for a moment, UIPressGuard).
    static bool TapIfShown(Engine& engine, const char* name);

    // The closing table: runs, median, p90 and best score, coins, continuations, the
    // heights at which runs ended, the runs the time limit ended, and simulated seconds per
    // wall second.
    static void PrintSummary(const std::vector<Run>& runs, std::ostream& out);
    // One row per run: seed, score, coins, continuations, crash height, frames, wall seconds.
    // The file is replaced whole or not at all (AtomicFile); a fault throws naming it.
    static void WriteCsv(const std::vector<Run>& runs, const std::filesystem::path& file);

private:
    // From the menu (its privacy notice and play button) into the in-game scene's first
    // frame; false when a stop signal came first.
    bool OpenGame(FrameDriver& driver, const std::function<bool()>& stopped);
    // Game over's play button, then a fresh run; false when a stop signal came first.
    bool PlayAgain(FrameDriver& driver, const HeroScript& hero, const DroneGameOverScript& screens,
                   const std::function<bool()>& stopped);
    // What the policy sees of the drone and the course.
    static BotView ViewOf(const HeroScript& hero, const InGameScript& flight, const Transform& course);
    // The run's last figures from its stepper, and the end hook.
    Run finish(Run run, Engine& engine) const;

    Options options_;
    std::unique_ptr<ScratchDir> scratch_;  // none: the data directory already in effect
};
