// drone-climb: the game in a desktop window, or headless for tests and scripted play.
#include <stdlib.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/GameDigest.h"
#include "app/ReplayModes.h"
#include "app/RunDrivers.h"
#include "app/RunRecorder.h"
#include "bot/BotRunner.h"
#include "game/DailyCourse.h"
#include "game/Simulation.h"
#include "history/RunHistory.h"
#include "history/RunStats.h"
#include "platform/ads/AdOptions.h"
#include "platform/cli/NumberOption.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/replay/WatchProcess.h"
#include "platform/script/ScriptRunner.h"
#include "platform/system/Application.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/DataFolderLock.h"
#include "platform/system/DataPaths.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/QuotedText.h"
#include "platform/system/ScratchDir.h"
#include "platform/system/StartupTrace.h"
#include "platform/system/StopSignals.h"
#include "platform/window/DisplayCheck.h"
#include "platform/window/WindowRunner.h"
#include "scenes/InGameScene.h"
#include "scenes/Scenes.h"
#include "scenes/SplashScene.h"
#include "screens/RecordsActions.h"
#include "screens/ReplayWatching.h"
#include "screens/RunRecording.h"

namespace {
// In the data directory: the first frame's sprites and texts, rasterised (StartRasterCache).
constexpr const char* kStartRastersFile = "start-rasters";

// The longest message quoted from the command-line parser.
constexpr std::size_t kMaxMessage = 300;

struct Options {
    bool headless = false;
    bool showHitboxes = false;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::optional<std::string> dataDir;
    std::optional<std::uint32_t> seed;
    std::optional<std::filesystem::path> screenshot;
    std::optional<std::string> script;
    std::optional<std::string> scene;
    std::optional<int> botRuns;
    std::optional<int> botUntil;
    double botTimeLimit = BotRunner::kDefaultTimeLimit;
    std::optional<std::filesystem::path> csv;
    bool stats = false;
    std::optional<std::string> daily;
    std::optional<std::filesystem::path> record;
    std::optional<std::filesystem::path> replay;
    bool watch = false;
    bool verbose = false;
};

// A data directory, created with its parents if missing, and whether it can be written in
// (proven by creating a file in it): the reason when it cannot. `what` names it in messages.
struct DataDirCheck {
    std::filesystem::path dir;
    std::optional<std::string> unwritable;
};

// Why files cannot be made in `dir` (proven by making one, removed at once), or nothing.
std::optional<std::string> unwritable(const std::filesystem::path& dir) {
    std::string probe = (dir / ".write-test-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        const int error = errno;
        // The folder is there: a file system of the system's own (/proc, /sys) says "no such file".
        return "cannot write in " + dir.string() + ": " +
               (error == ENOENT ? "its file system does not hold files of ours" : std::strerror(error));
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return std::nullopt;
}

DataDirCheck checkDataDir(const std::filesystem::path& path, const std::string& what) {
    auto refuse = [&](const std::string& why) { throw std::runtime_error(what + ": " + why); };
    if (path.empty()) refuse("the path is empty");
    const std::filesystem::path dir = std::filesystem::absolute(path);
    std::error_code ec;
    if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec))
        refuse(dir.string() + " is a file, not a directory");
    std::filesystem::create_directories(dir, ec);
    if (ec) refuse("cannot create " + dir.string() + ": " + ec.message());
    return {dir, unwritable(dir)};
}

// --data-dir must be writable; the default folder may be read-only: the game then plays
// without saving, and says so on the screen.
void useDataDir(const Options& options) {
    if (options.dataDir) {
        const DataDirCheck checked = checkDataDir(*options.dataDir, "--data-dir");
        if (checked.unwritable) throw std::runtime_error("--data-dir: " + *checked.unwritable);
        DataPaths::overrideDataDir(checked.dir);
        return;
    }
    const DataDirCheck checked = checkDataDir(DataPaths::defaultDataDir(), "the data folder");
    if (checked.unwritable)
        std::fprintf(stderr, "drone-climb: the data folder: %s; playing without saving\n",
                     checked.unwritable->c_str());
}

// A file the run writes (--record, --csv), checked before anything runs where its links
// lead: its folder must be there and writable, and it must be neither a folder nor a special
// file, nor one of a data folder (the one in effect and the player's own), whose files are
// the game's (a replay written over the preferences would lose them).
void checkOutputFile(const std::string& option, const std::filesystem::path& file) {
    auto refuse = [&](const std::string& why) { throw std::runtime_error(option + ": " + why); };
    if (file.empty()) refuse("the path is empty");
    std::filesystem::path target;
    try {
        target = AtomicFile::ResolveTarget(std::filesystem::absolute(file));
    } catch (const std::system_error& e) {
        refuse(e.what());
    }
    std::error_code ec;
    const auto status = std::filesystem::status(target, ec);
    if (std::filesystem::is_directory(status)) refuse(target.string() + " is a directory");
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        refuse(target.string() + " is not a regular file");
    const std::filesystem::path folder = target.parent_path();
    if (!std::filesystem::is_directory(folder, ec))
        refuse("cannot write " + target.string() + ": the folder " + folder.string() + " does not exist");
    for (auto dataDir : {&DataPaths::dataDir, &DataPaths::defaultDataDir}) {
        std::filesystem::path dir;
        try {
            dir = dataDir();
        } catch (const std::exception&) {  // there is none: nothing of the game's to lose
            continue;
        }
        // Compared as the files they are, wherever the names lead.
        if (std::filesystem::equivalent(folder, dir, ec))
            refuse(target.string() +
                   " is in the data folder, which holds the game's own files: write it elsewhere");
        if (!std::filesystem::exists(status)) continue;
        std::error_code listing, same;
        for (std::filesystem::directory_iterator it(dir, listing), end; !listing && it != end;
             it.increment(listing))
            if (std::filesystem::equivalent(it->path(), target, same))
                refuse(target.string() + " is a file of the data folder (" + it->path().string() +
                       ", under another name): write it elsewhere");
    }
    if (const auto why = unwritable(folder)) refuse(*why);
}

// The data folder in effect, to be locked; a default folder that cannot be made is left
// to the store to report, as it plays without saving then.
std::filesystem::path lockableDataDir() {
    try {
        return DataPaths::dataDir();
    } catch (const std::exception&) {
        return {};
    }
}

// The per-user data folder as --help gives it: where it is on this machine, too.
std::string defaultDataFolder() {
    std::string text = "$XDG_DATA_HOME/drone-climb, by default ~/.local/share/drone-climb";
    try {
        return text + " (here " + DataPaths::defaultDataDir().string() + ")";
    } catch (const std::exception&) {  // neither variable is set: the folder is named by the rule alone
        return text;
    }
}

// The scenes the program may open with; the first one opens unless --scene names another.
const std::vector<std::string> kFirstScenes{SplashScene::kName, InGameScene::kName};

std::string firstScene(const Options& options) {
    return options.scene.value_or(kFirstScenes.front());
}

void loadFirstScene(Engine& engine, const Options& options) {
    Scenes::RegisterAll(engine);
    engine.LoadScene(firstScene(options));
}

// --stats: the history's figures, and with --csv its records. A folder without a history
// shows the figures of none, and gets none.
int printStats(const Options& options) {
    std::vector<RunRecord> records;
    const std::filesystem::path file = DataPaths::dataDir() / RunHistory::kFileName;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        RunHistory history(file);
        if (const auto notice = history.notice()) std::fprintf(stderr, "drone-climb: %s\n", notice->c_str());
        if (history.readOnly()) std::fprintf(stderr, "drone-climb: %s\n", history.problem()->c_str());
        records = history.records();
    }
    RunStats::Of(records).Print(std::cout);
    std::cout.flush();
    if (!options.csv) return 0;
    std::ostringstream csv;
    RunStats::WriteCsv(records, csv);
    try {
        AtomicFile::Write(*options.csv, csv.str());
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "drone-climb: --csv: %s\n", e.what());
        return 1;
    }
    return 0;
}

// A run whose progress could not always be saved says so in its summary (a scripted run, whose
// output is its dumps, on standard error), and fails.
bool reportSaveFailures(std::FILE* out = stdout) {
    const PreferenceStore& prefs = PreferenceStore::shared();
    if (prefs.failures() == 0) return false;
    std::fprintf(out, "save failures   %llu (last: %s); the progress was kept in memory only\n",
                 static_cast<unsigned long long>(prefs.failures()),
                 prefs.lastFailure().value_or("?").c_str());
    std::fflush(out);
    return true;
}

int runHeadless(const Options& options) {
    HeadlessStepper::Options stepperOptions;
    stepperOptions.seed = options.seed.value_or(std::random_device{}());
    RunRecorder recording;
    if (options.script) {
        ScriptRunner::ReplayHooks hooks;
        hooks.wrapClock =
            recording.ClockMaker(options.record, stepperOptions.seed, firstScene(options), "script");
        hooks.onEnvironmentCommand = [&](const ScriptCommand& c) { recording.NoteAction(c.line); };
        hooks.ended = [&] { recording.Finish(); };
        const int status = ScriptRunner::RunProgram(
            *options.script, {.seed = stepperOptions.seed},
            [&](Engine& engine) {
                recording.Attach(engine);
                loadFirstScene(engine, options);
            },
            std::move(hooks));
        return reportSaveFailures(stderr) && status == 0 ? 1 : status;
    }
    stepperOptions.throwOnError = false;
    stepperOptions.wrapClock =
        recording.ClockMaker(options.record, stepperOptions.seed, firstScene(options), "headless");
    HeadlessStepper stepper(stepperOptions);
    recording.Attach(stepper.engine());
    loadFirstScene(stepper.engine(), options);
    // --seconds counts game time here: the frames that cover it.
    const long frames = options.frames.value_or(HeadlessStepper::FramesIn(options.seconds.value_or(10.0)));
    RunFrames(stepper, [&] { return stepper.engine().framesRun() >= frames; });
    recording.Finish();
    const long ran = stepper.engine().time().frameCount;
    std::printf("ran %ld frame%s (%.2f s of game time)\n", ran, ran == 1 ? "" : "s",
                stepper.engine().time().time);
    const bool saveFailed = reportSaveFailures();
    if (StopSignals::receivedSignal()) return StopSignals::exitStatus();
    return stepper.engine().uncaughtErrors().empty() && !saveFailed ? 0 : 1;
}

// --bot: the play-testing bot's runs, a line per run, then the table; with --record, the
// one run recorded.
int runBot(const Options& options) {
    BotRunner::Options botOptions;
    botOptions.runs = *options.botRuns;
    botOptions.seed = options.seed.value_or(1);
    botOptions.until = options.botUntil;
    botOptions.maxFrames = HeadlessStepper::FramesIn(options.botTimeLimit);
    botOptions.useDataDir = options.dataDir.has_value();
    botOptions.progress = &std::cout;
    RunRecorder recording;
    // The bot's runs are recorded only into --record's file.
    if (options.record) {
        botOptions.hooks.wrapClock =
            recording.ClockMaker(options.record, botOptions.seed, firstScene(options), "headless");
        botOptions.hooks.started = [&](Engine& engine) { recording.Attach(engine); };
        botOptions.hooks.ended = [&] { recording.Finish(); };
    }
    BotRunner bot(botOptions);
    const std::vector<BotRunner::Run> runs = bot.PlayAll();
    BotRunner::PrintSummary(runs, std::cout);
    std::cout.flush();
    const bool saveFailed = reportSaveFailures();
    if (options.csv) {
        try {
            BotRunner::WriteCsv(runs, *options.csv);
        } catch (const std::system_error& e) {
            std::fprintf(stderr, "drone-climb: --csv: %s\n", e.what());
            return 1;
        }
    }
    if (StopSignals::receivedSignal()) return StopSignals::exitStatus();
    return saveFailed ? 1 : 0;
}

// The hitbox overlay in the game's colours: by tag for the course, by kind for the bodies
// (the drone is solid, the clearing zone a trigger).
HitboxOverlay gameHitboxes(bool visible) {
    HitboxOverlay overlay;
    overlay.visible = visible;
    overlay.tagColors = {{"Obstacle", {1, 0, 0, 1}}, {"Coin", {1, 0.8f, 0, 1}}};
    overlay.solidBodyColor = {0, 1, 0, 1};
    overlay.triggerBodyColor = {0, 0.4f, 1, 1};
    return overlay;
}

int runWindowed(const Options& options) {
    WindowRunner::Options windowOptions;
    if (options.seed) windowOptions.seed = *options.seed;
    // A screenshot wants its frames, each 1/60 s of game time, not the pace of a player.
    windowOptions.paced = !options.screenshot;
    windowOptions.fixedFrameClock = options.screenshot.has_value();
    windowOptions.rememberGeometry = !options.screenshot;
    windowOptions.hitboxes = gameHitboxes(options.showHitboxes);
    try {
        windowOptions.startRasters = DataPaths::dataDir() / kStartRastersFile;
    } catch (const std::exception&) {  // no data directory: every start rasterises its first frame
    }
    RunRecorder recording;
    windowOptions.wrapClock =
        recording.ClockMaker(options.record, windowOptions.seed, firstScene(options), "window");
    SoundWindow driver(windowOptions);
    WindowRunner& runner = driver.window();
    recording.Attach(runner.engine());
    // Records' Watch plays a kept replay in a process of this program's own.
    auto watcher = std::make_unique<WatchProcess>(std::filesystem::read_symlink("/proc/self/exe"));
    RecordsActions::install(std::make_shared<ReplayWatching>(
        [&watch = *watcher](const std::string& path, ReplayWatching::Ended ended) {
            return watch.Start(path, std::move(ended));
        }));
    runner.engine().addService(std::move(watcher));
    loadFirstScene(runner.engine(), options);
    StartupTrace::Mark("scene");
    try {
        if (options.screenshot)
            runner.RunAndSaveScreenshot(*options.frames, *options.screenshot);
        else
            runner.Run(options.frames, options.seconds);
    } catch (...) {
        // A signal before the screenshot's frame ends the run like any other.
        if (!StopSignals::receivedSignal()) throw;
    }
    recording.Finish();
    RecordsActions::install(nullptr);
    if (StopSignals::receivedSignal()) return StopSignals::exitStatus();
    return runner.engine().uncaughtErrors().empty() ? 0 : 1;
}

// A run that failed: why, and its exit status (2 for a window that would draw nowhere).
int failed(const std::exception& e) {
    std::fprintf(stderr, "drone-climb: %s\n", e.what());
    return dynamic_cast<const DisplayCheck::NoDisplay*>(&e) ? 2 : 1;
}

// Why options given together mean nothing, or nothing when they do.
std::string meaninglessCombination(const Options& options, const AdOptions& ads) {
    if (options.botRuns) {
        if (options.replay) return "--bot and --replay are runs of their own: give one of them";
        if (options.script) return "--bot plays by itself: it takes no --script";
        if (options.scene) return "--bot starts every run from the menu: it takes no --scene";
        if (options.record && *options.botRuns > 1)
            return "--record with --bot records one run: give --bot 1 (--seed picks the run)";
    }
    if (options.csv && !options.botRuns && !options.stats) return "--csv needs --bot or --stats";
    if (options.stats && (options.botRuns || options.replay || options.script || options.headless))
        return "--stats only reads the history: it takes no --bot, --replay, --script or --headless";
    if (options.replay) {
        if (options.daily) return "--replay plays the course it recorded: it takes no --daily";
        if (options.dataDir)
            return "--replay plays on a copy of the data it recorded: it takes no --data-dir";
        if (options.seed) return "--replay plays on the seed it recorded: it takes no --seed";
        if (ads.given()) return "--replay plays with the ad settings it recorded: it takes no --ads-* option";
        if (options.scene) return "--replay opens the scene it recorded: it takes no --scene";
        if (options.showHitboxes && !options.watch)
            return "--show-hitboxes with --replay needs --watch: a replay played headless draws nothing";
    }
    return {};
}
}  // namespace

int main(int argc, char** argv) {
    StartupTrace::Mark("main");
    StopSignals::Install();
    Options options;
    // The usage line names the program, wherever it was started from.
    CLI::App app{"drone-climb: hop the drone up through an endless course of obstacles.", "drone-climb"};
    app.get_formatter()->column_width(34);  // the longest option with its value, and a gap
    app.footer(
        "Saved data (coins, best score, settings, the window's place) is kept in " + defaultDataFolder() +
        " unless --data-dir names another folder; one copy of the game uses a folder at a time. Headless "
        "runs and the bot play on a fresh scratch folder, removed at the end, unless --data-dir is given. "
        "The "
        "log is kept in the data folder too, in drone-climb.log and the older drone-climb.log.1 (1 MiB "
        "each); "
        "a scratch folder keeps none.\n\n"
        "In the window: the arrow keys hop, Escape is the back key, F3 shows or hides the hitboxes, Ctrl+Q "
        "quits. A game controller hops with its d-pad or shoulder buttons; its Back button is the back key. "
        "The window's size and position are remembered between runs.");
    auto* headless = app.add_flag(
        "--headless", options.headless,
        "Run without a window (tests, scripted play), on a scratch folder unless --data-dir is given");
    auto* frames = app.add_option("--frames", options.frames, "Stop after N frames (1 to 2147483647)")
                       ->type_name("N")
                       ->check(NumberOption::Whole(1, HeadlessStepper::kMaxFrames));
    auto* seconds =
        app.add_option("--seconds", options.seconds,
                       "Stop after S seconds: headless, seconds of game time at 60 frames a second; in the "
                       "window, seconds of real time")
            ->type_name("S")
            ->check(NumberOption::Decimal(0, HeadlessStepper::kMaxSeconds, true))
            ->excludes(frames);
    app.add_option("--data-dir", options.dataDir,
                   "Keep saved data in DIR (created if missing) instead of the per-user data folder (below)")
        ->type_name("DIR");
    app.add_option("--seed", options.seed, "Seed the random source for a repeatable run (0 to 4294967295)")
        ->type_name("N")
        ->check(NumberOption::Whole(0, UINT32_MAX));
    app.add_option("--screenshot", options.screenshot,
                   "Render --frames N frames in the window, save the last one as the PNG file FILE and exit")
        ->type_name("FILE")
        ->needs(frames)
        ->excludes(headless)
        ->check(CLI::Validator(
            [](std::string& name) -> std::string {
                return std::filesystem::path(name).extension() == ".png" ? ""
                                                                         : "the file name must end in .png";
            },
            ""));
    app.add_flag("--show-hitboxes", options.showHitboxes,
                 "Outline every collider over the game (in the window; F3 switches it there)");
    app.set_version_flag("--version", "drone-climb " DRONE_VERSION);
    app.add_option("--script", options.script,
                   "Play by the commands in FILE (- for standard input), printing the dumps")
        ->type_name("FILE")
        ->needs(headless)
        ->excludes(frames)
        ->excludes(seconds);
    auto* bot = app.add_option("--bot", options.botRuns, "Play RUNS runs headless with the play-testing bot")
                    ->type_name("RUNS")
                    ->check(NumberOption::Whole(1, INT_MAX))
                    ->excludes(frames)
                    ->excludes(seconds);
    app.add_option("--until", options.botUntil, "With --bot: end a run once its score reaches SCORE")
        ->type_name("SCORE")
        ->needs(bot)
        ->check(NumberOption::Whole(1, INT_MAX));
    app.add_option("--time-limit", options.botTimeLimit,
                   "With --bot: end a run after S seconds of game time (default 3600); the table counts the "
                   "runs it ended")
        ->type_name("S")
        ->needs(bot)
        ->check(NumberOption::Decimal(0, HeadlessStepper::kMaxSeconds, true));
    auto* stats = app.add_flag("--stats", options.stats,
                               "Print the figures of the run history in the data folder and exit");
    app.add_option(
           "--csv", options.csv,
           "With --bot: write a row per run to FILE; with --stats: write the history's records to FILE")
        ->type_name("FILE");
    app.add_option("--daily", options.daily, "Climb the daily course of the UTC date DATE (YYYY-MM-DD)")
        ->type_name("DATE")
        ->excludes(stats)
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                return CourseDate::Parse(text) ? "" : "a date that exists, written YYYY-MM-DD, is expected";
            },
            ""));
    app.add_option("--scene", options.scene,
                   "Open the scene NAME first (SplashScene, the menu, or InGameScene)")
        ->type_name("NAME")
        ->check(CLI::IsMember(kFirstScenes));
    auto* record =
        app.add_option("--record", options.record,
                       "Write the run to FILE as it happens (window, headless, scripted and one bot run)")
            ->type_name("FILE");
    auto* replay =
        app.add_option(
               "--replay", options.replay,
               "Play back the run recorded in FILE, headless and as fast as it goes, and check that it "
               "repeats: exit 1 at the first difference. Its data, seed and ad settings are the recording's")
            ->type_name("FILE")
            ->excludes(record)
            ->excludes(frames)
            ->excludes(seconds)
            ->excludes(headless);
    app.add_flag("--watch", options.watch, "With --replay: play it back in the window, at the recorded pace")
        ->needs(replay);
    app.add_flag("--verbose", options.verbose,
                 "Print the log's information lines too (status of the ads, the store, the window); "
                 "warnings and errors are always printed");
    const AdOptions adOptions(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", app.help().c_str());
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::printf("%s\n", e.what());
        return 0;
    } catch (const CLI::ParseError& e) {
        // A bad value says all there is to say; a wrong option gets the pointer to the list.
        const bool badValue =
            dynamic_cast<const CLI::ValidationError*>(&e) || dynamic_cast<const CLI::ConversionError*>(&e);
        std::fprintf(stderr, "drone-climb: %s\n%s", QuotedText::Printable(e.what(), kMaxMessage).c_str(),
                     badValue ? "" : "Run drone-climb --help for the options.\n");
        return 2;
    }
    PlatformLog::setTerminalLevel(options.verbose ? PlatformLog::Level::Info : PlatformLog::Level::Warning);
    if (const std::string why = meaninglessCombination(options, adOptions); !why.empty()) {
        std::fprintf(stderr, "drone-climb: %s\n", why.c_str());
        return 2;
    }
    const bool windowed =
        !options.headless && !options.botRuns && !options.stats && (!options.replay || options.watch);
    if (const auto missing = DisplayCheck::Missing(); windowed && missing) {
        std::fprintf(stderr, "drone-climb: %s\n", missing->c_str());
        return 2;
    }
    RunRecording::setProgramVersions(DRONE_VERSION, Simulation::kVersion);
    if (options.daily) DailyCourse::PlayAlways(CourseDate::Parse(*options.daily));
    if (options.replay) {
        try {
            return ReplayModes::Play(*options.replay, options.watch, gameHitboxes(options.showHitboxes),
                                     &Scenes::RegisterAll);
        } catch (const std::exception& e) {
            return failed(e);
        }
    }
    // A headless run leaves the player's data alone unless told otherwise (the bot keeps a
    // scratch folder of its own).
    std::optional<ScratchDir> scratch;
    std::optional<DataFolderLock> lock;
    // The log's copy is kept in the data folder this copy of the game holds, never in a
    // scratch folder, which goes at the end.
    std::optional<PlatformLog::FileCopy> logFile;
    try {
        if (options.headless && !options.dataDir && !options.botRuns)
            DataPaths::overrideDataDir(scratch.emplace("drone-climb-headless").path());
        else
            useDataDir(options);
        if ((options.dataDir || windowed) && !options.stats)
            if (const std::filesystem::path dir = lockableDataDir(); !dir.empty()) {
                lock.emplace(dir);
                if (lock->held()) logFile.emplace(dir);
            }
        if (options.record) checkOutputFile("--record", *options.record);
        if (options.csv) checkOutputFile("--csv", *options.csv);
        AdSettings::setActive(adOptions.Resolve(options.headless || options.botRuns));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drone-climb: %s\n", e.what());
        return 2;
    }
    try {
        if (options.stats) return printStats(options);
        if (options.botRuns) return runBot(options);
        return options.headless ? runHeadless(options) : runWindowed(options);
    } catch (const std::exception& e) {  // the data folder's lock goes as main returns
        return failed(e);
    }
}
