/*
 * Starts the built game as a child process and judges it from outside, by its exit status, what it
 * prints and the files it leaves. Program couples a ProgramPipes child with a scratch folder that
 * serves as its XDG_DATA_HOME unless the test sets one. A test picks arguments and environment,
 * may feed or signal the child, calls Wait(), and only then reads out() and err(). The expected
 * statuses follow one scheme: 0 for a finished run, 1 when a result could not be saved, 2 for a
 * refusal, and 128 plus the signal's number for a stop signal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/Screenshot.h"
#include "platform/system/ScratchDir.h"
#include "tests/support/FifosAndDevices.h"
#include "tests/support/ProgramPipes.h"

namespace {
using Env = std::map<std::string, std::string>;
// Lets the window's code run where there is no display, sound card or GPU. Tests that expect a
// window to open must pass it, or the result depends on the desktop they run on.
const Env kOffscreen{
    {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}, {"SDL_RENDER_DRIVER", "software"}};

// A file that cannot be opened gives an empty string, not an error, so a missing file shows up as
// a failed comparison in the caller. Binary mode keeps the bytes as they are.
std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program started with `args` in this environment changed by `env` (an empty value
// removes the variable). With a `wrapper`, that shell command starts the program ("$0" is
// the program, "$@" its arguments). One still running at the end of the test is killed.
class Program {
public:
    // The child is started here, in the initialiser of pipes_, so its arguments and environment
    // are fixed by then and a test can influence it later only through its pipes and signals.
    Program(const std::vector<std::string>& args, const Env& env = {}, const std::string& wrapper = {})
        : pipes_(wrapper.empty() ? DRONE_APP : "/bin/sh", arguments(args, wrapper), environment(env)) {}
    // The body runs before the members are destroyed, so the signal is sent while the scratch
    // folder still exists. It also keeps a failed ASSERT, which returns early from the test, from
    // leaving a game running.
    ~Program() { pipes_.kill(SIGKILL); }

    // The exit status; -1 when the program was killed.
    int Wait() { return pipes_.wait(); }
    // Its standard input and output, as they go.
    ProgramPipes& pipes() { return pipes_; }
    // The reference points into pipes_, so the Program must outlive it. The tests call Wait()
    // first, so the text is complete when they compare it.
    const std::string& out() const { return pipes_.rest(); }
    const std::string& err() const { return pipes_.errors(); }

    // Sends `signal` once the program handles it itself (its handler is in place).
    void SignalWhenCaught(int signal) { pipes_.killWhenCaught(signal); }

private:
    // Without a wrapper this is just `args`, and the game itself is the command. With "ulimit -f
    // 20" it becomes: -c, "ulimit -f 20; exec "$0" "$@"", the game's path, then `args`. The shell
    // takes the first word after its command string as $0 and the rest as $@, so the path must
    // come right before the arguments.
    static std::vector<std::string> arguments(const std::vector<std::string>& args,
                                              const std::string& wrapper) {
        std::vector<std::string> all;
        // `exec` puts the game in the shell's own process: the exit status and any signal are then
        // the game's, while limits and ignored signals set by the wrapper carry over. The inner
        // quotes keep arguments with spaces, and empty ones, whole.
        if (!wrapper.empty()) all = {"-c", wrapper + "; exec \"$0\" \"$@\"", DRONE_APP};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }
    // What the program saves goes to the test's folder, never the user's.
    ProgramPipes::Environment environment(Env env) const {
        // try_emplace leaves a value the test gave alone, which the tests that inspect the
        // player's folder rely on. `env` is a copy, so the caller's map, often the shared
        // kOffscreen, is not changed.
        env.try_emplace("XDG_DATA_HOME", (dir_.path() / "data").string());
        return ProgramPipes::EnvironmentWith(env);
    }

    // Must stay declared before pipes_: members are initialised in this order and environment()
    // reads dir_ while pipes_ is being built. It is also destroyed after pipes_, so the folder
    // outlasts the pipes to the child.
    ScratchDir dir_;
    ProgramPipes pipes_;
};

// For runs where only the status matters: the Program is a temporary, so its output and its
// scratch folder are gone on return. Two calls share data only if both name the same --data-dir.
int runProgram(const std::vector<std::string>& args, const Env& env = {}) {
    return Program(args, env).Wait();
}

// The arguments of a headless run: "--headless" and `args`.
std::vector<std::string> headless(const std::vector<std::string>& args) {
    // The flag goes first, so in a failure message args[0] tells a headless run from a windowed
    // one.
    std::vector<std::string> all{"--headless"};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
}  // namespace

TEST(App, ScreenshotRendersTheWindowAndSavesTheLastFrame) {
    const ScratchDir dir;
    const auto file = dir.path() / "shot.png";
    // ASSERT, not EXPECT, because without a saved file the rest of the test has nothing to load.
    ASSERT_EQ(runProgram({"--screenshot", file.string(), "--frames", "4", "--seed", "1"}, kOffscreen), 0);
    const Screenshot shot = Screenshot::LoadPng(file);
    // The cast comes before the division, since two integers would divide to 0 for any portrait
    // size. 9/16 is 0.5625, so ratios from 0.5525 to 0.5725 pass, which leaves room for sizes
    // rounded to whole pixels.
    EXPECT_NEAR(static_cast<double>(shot.width()) / shot.height(), 9.0 / 16, 0.01) << "portrait 9:16";
    std::set<std::uint32_t> colours;
    // Looks at every seventh pixel both ways, about one in 49. That is enough to tell a scene from
    // a flat fill, which would give a single colour.
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7) colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 20u) << "a drawn scene, not an empty window";
    // The empty braces become a default directory_iterator, which is the end, so the distance is
    // the number of entries. One means the picture alone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "no temporary file left";
}

TEST(App, ScreenshotsOfTheSameSeedAndFrameCountAreIdentical) {
    // Long enough for the scene's motion to show any difference of clock; the game's course
    // also shows any difference of the calendar clock, which seeds its lane order.
    for (const char* scene : {"SplashScene", "InGameScene"}) {
        SCOPED_TRACE(scene);
        const ScratchDir dir;
        std::vector<Screenshot> shots;
        for (const char* name : {"a.png", "b.png"}) {
            const auto file = dir.path() / name;
            // Each run is a first start (the menu shows its privacy notice once).
            const auto data = dir.path() / (std::string(name) + ".data");
            ASSERT_EQ(runProgram({"--screenshot", file.string(), "--frames", "90", "--seed", "7", "--scene",
                                  scene, "--data-dir", data.string()},
                                 kOffscreen),
                      0);
            shots.push_back(Screenshot::LoadPng(file));
        }
        // The loops below take their bounds from the first picture and index both, so a difference
        // in size has to stop the test here.
        ASSERT_EQ(shots[0].width(), shots[1].width());
        ASSERT_EQ(shots[0].height(), shots[1].height());
        // Each comparison adds 0 or 1, so a failure tells how many pixels differ: a handful points
        // to one moving object, nearly all of them to a shifted scene.
        int differing = 0;
        for (int y = 0; y < shots[0].height(); ++y)
            for (int x = 0; x < shots[0].width(); ++x)
                differing += shots[0].pixel(x, y) != shots[1].pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

TEST(App, AScreenshotThatCannotBeSavedFailsWithTheReasonAndKeepsTheOldFile) {
    const ScratchDir dir;
    const auto existing = dir.path() / "kept.png";
    std::ofstream(existing) << "the earlier picture";
    const struct {
        std::string file;
        // XFSZ has to be ignored as well as the limit set. By default the signal for passing the
        // limit kills the process, and Wait() would give -1. Ignored, it lets the write return an
        // error, whose text "File too large" is the reason looked for.
        std::string wrapper;  // the file size limit makes the write fail like a full disk
        const char* reason;
    } cases[] = {
        {(dir.path() / "missing" / "shot.png").string(), "", "No such file or directory"},
        {"/proc/shot.png", "", "cannot create a temporary file"},
        {existing.string(), "trap '' XFSZ; ulimit -f 20", "File too large"},
    };
    for (const auto& c : cases) {
        Program program({"--screenshot", c.file, "--frames", "2", "--seed", "1"}, kOffscreen, c.wrapper);
        EXPECT_EQ(program.Wait(), 1) << c.file;
        EXPECT_TRUE(contains(program.err(), "cannot save the screenshot")) << program.err();
        EXPECT_TRUE(contains(program.err(), c.reason)) << program.err();
    }
    // The third case aimed at this file and failed midway, so unchanged text shows that the new
    // picture is not written straight over the old one.
    EXPECT_EQ(slurp(existing), "the earlier picture");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "no temporary file left";
}

// A screenshot named by a link is written at the link's end, and only over a regular file:
// a FIFO or a device there stays, and the run fails saying why.
TEST(App, AScreenshotThroughALinkReplacesOnlyARegularFile) {
    const ScratchDir dir;
    const auto link = dir.path() / "shot.png", target = dir.path() / "target";
    const struct {
        // Puts one kind of file at `target` and returns whether that worked. It runs inside the
        // loop, not while the table is built, because all cases use the same path.
        std::function<bool()> make;
        const char* reason;  // none: saved
    } cases[] = {
        {[&] { return FifosAndDevices::MakeFifo(target); }, "it is a FIFO (named pipe), not a regular file"},
        {[&] { return FifosAndDevices::MakeZeroDevice(target); }, "it is a device, not a regular file"},
        {[&] { return static_cast<bool>(std::ofstream(target) << "the earlier picture"); }, nullptr},
    };
    for (const auto& c : cases) {
        // Both names are cleared for each case. remove() takes away a link itself, not what it
        // points to, and does not mind a missing name, as in the first round.
        std::filesystem::remove(target);
        std::filesystem::remove(link);
        if (!c.make()) continue;  // no device node where the test may not make one
        // The link's text is relative, so it is resolved from the folder the link is in, not from
        // the working directory of the test or the game.
        std::filesystem::create_symlink("target", link);
        // Taken before the run so that the check after it can tell whether the FIFO or device was
        // replaced by a regular file.
        const auto kind = std::filesystem::status(target).type();
        Program program({"--screenshot", link.string(), "--frames", "2", "--seed", "1"}, kOffscreen);
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        if (!c.reason) {
            EXPECT_EQ(program.Wait(), 0) << program.err();
            EXPECT_GT(Screenshot::LoadPng(link).width(), 0);
            continue;
        }
        EXPECT_EQ(program.Wait(), 1);
        // The message must name the link's end, not the link the user typed, since that is where
        // the obstacle stands.
        EXPECT_TRUE(contains(program.err(),
                             "cannot save the screenshot: cannot write " + target.string() + ": " + c.reason))
            << program.err();
        EXPECT_EQ(std::filesystem::status(target).type(), kind) << c.reason;
    }
    // The last case always makes its file, so exactly the link and its target are expected,
    // whether or not the device case was skipped.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2)
        << "no temporary file left";
}

TEST(App, WithoutADisplayTheWindowIsRefusedAndHeadlessRunsDoNotNotice) {
    // Without a display server SDL's desktop drivers cannot start, and left to itself SDL
    // may pick one that draws nowhere: every run that needs the window says so and exits 2.
    const Env unset{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
    // Naming a driver does not help when it needs a display itself. Compare the last check of this
    // test, where the chosen driver needs none.
    const Env x11{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "x11"}};
    const ScratchDir dir;
    const std::string shot = (dir.path() / "shot.png").string();
    // The replay file does not exist on purpose: the run must still complain about the display,
    // which shows that this check comes before the recording is opened.
    const std::vector<std::string> windowed[] = {
        {"--frames", "3"},
        {"--seconds", "1"},
        {"--screenshot", shot, "--frames", "3"},
        {"--replay", (dir.path() / "none.replay").string(), "--watch"},
    };
    for (const Env& env : {unset, x11})
        for (const auto& args : windowed) {
            Program program(args, env);
            // at() is used because `env` is const, and operator[] on a map would have to be able
            // to insert.
            EXPECT_EQ(program.Wait(), 2) << args[0] << " " << env.at("SDL_VIDEODRIVER");
            EXPECT_TRUE(contains(program.err(), "there is no display to open the window on"))
                << program.err();
            EXPECT_TRUE(contains(program.err(), "--headless")) << program.err();
        }
    EXPECT_FALSE(std::filesystem::exists(shot));
    // The same environment that stopped the windowed runs must not matter here, so a headless run
    // may not touch SDL's video driver choice.
    EXPECT_EQ(runProgram({"--headless", "--frames", "3"}, x11), 0);
    EXPECT_EQ(runProgram({"--frames", "3"}, kOffscreen), 0) << "a driver that needs no display may be chosen";
}

// A display without a server: left to choose, SDL falls back to a driver that draws
// nowhere, and the game would play unseen for ever, holding its data folder.
TEST(App, ADisplayWithoutAServerIsRefusedUnlessTheDriverIsChosen) {
    // Looks for a display number with no X socket, counting up from 99: if X99 exists and X100
    // does not, DISPLAY becomes ":100". A fixed number could hit a real server, and the run would
    // then open a window and exit with 0.
    int number = 99;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
    const std::string display = ":" + std::to_string(number);
    const Env stale{{"DISPLAY", display}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
    const ScratchDir dir;
    const std::string data = (dir.path() / "data").string();
    // The first element spells out its type so that the braces form a list of string vectors; the
    // second is converted to match.
    for (const auto& args : {std::vector<std::string>{"--frames", "3", "--data-dir", data},
                             {"--screenshot", (dir.path() / "shot.png").string(), "--frames", "3"}}) {
        Program program(args, stale);
        EXPECT_EQ(program.Wait(), 2) << args[0];
        EXPECT_TRUE(contains(program.err(),
                             "there is no display to open the window on (no display server "
                             "answers at DISPLAY=" +
                                 display + "); run with --headless to play without a window"))
            << program.err();
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "shot.png"));
    // Works on a copy because kOffscreen is shared and const. DISPLAY stays stale, so the only
    // thing that can turn the refusal into a run is the named driver.
    Env chosen = kOffscreen;
    chosen["DISPLAY"] = display;
    EXPECT_EQ(runProgram({"--frames", "3", "--data-dir", data}, chosen), 0)
        << "a driver named in SDL_VIDEODRIVER is taken as it is";
}

TEST(App, ScreenshotNeedsFramesAWindowAndAPngName) {
    const ScratchDir dir;
    const auto file = (dir.path() / "shot.png").string();
    // In order: no frame count to say when to take the picture, no window to take it of, a wrong
    // extension, and no extension. The environment would allow a window, so the refusals come from
    // the options alone.
    const std::vector<std::string> refused[] = {
        {"--screenshot", file},
        {"--headless", "--screenshot", file, "--frames", "1"},
        {"--screenshot", (dir.path() / "shot.jpg").string(), "--frames", "1"},
        {"--screenshot", (dir.path() / "shot").string(), "--frames", "1"},
    };
    for (const auto& args : refused) EXPECT_EQ(runProgram(args, kOffscreen), 2) << args[1];
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(App, FramesAndSecondsCountTheHeadlessRun) {
    // Game time is frames divided by 60. 5 frames are 0.083 s, shown as 0.08, and 0.5 s is 30
    // frames. A thousandth of a second is only 0.06 of a frame, yet it runs one whole frame, which
    // is 0.017 s and shown as 0.02. That row also covers the singular "1 frame".
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--frames", "5"}, "ran 5 frames (0.08 s of game time)"},
        {{"--seconds", "0.5"}, "ran 30 frames (0.50 s of game time)"},
        {{"--seconds", "1e-3"}, "ran 1 frame (0.02 s of game time)"},
    };
    for (const auto& [args, summary] : cases) {
        Program program(headless(args));
        EXPECT_EQ(program.Wait(), 0) << args[1];
        EXPECT_TRUE(contains(program.out(), summary)) << program.out();
    }
}

TEST(App, BadNumbersAreRefusedInOurWords) {
    // The limits are tried one step outside: 2147483648 is one more than the largest 32-bit signed
    // number and 4294967296 one more than the largest unsigned one. Hexadecimal forms, "nan" and
    // "inf" are here because common C number parsers accept them, while the game takes only plain
    // decimal numbers.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frames", "abc"}, "--frames: expected a whole number from 1 to 2147483647, got 'abc'"},
        {{"--frames", "0"}, "--frames: expected a whole number from 1 to 2147483647, got '0'"},
        {{"--frames", "0x10"}, "got '0x10'"},
        {{"--frames", "2147483648"}, "got '2147483648'"},
        {{"--frames", "99999999999999999999"}, "got '99999999999999999999'"},
        {{"--frames", "1.5"}, "got '1.5'"},
        {{"--seconds", "nan"}, "--seconds: expected a number greater than 0"},
        {{"--seconds", "inf"}, "got 'inf'"},
        {{"--seconds", "1e300"}, "got '1e300'"},
        {{"--seconds", "0x1p3"}, "got '0x1p3'"},
        {{"--seconds", "0"}, "got '0'"},
        {{"--seed", "-1"}, "--seed: expected a whole number from 0 to 4294967295, got '-1'"},
        {{"--seed", "4294967296"}, "got '4294967296'"},
        {{"--frames", "3", "--seconds", "2"}, "excludes"},
    };
    for (const auto& [args, message] : cases) {
        Program program(headless(args));
        EXPECT_EQ(program.Wait(), 2) << args[1];
        EXPECT_TRUE(contains(program.err(), message)) << program.err();
        EXPECT_FALSE(contains(program.err(), "1797693")) << program.err();
        // "ran " begins the summary line of a headless run, so its absence shows that the value
        // was refused before the first frame.
        EXPECT_FALSE(contains(program.out(), "ran ")) << "nothing runs";
    }
}

TEST(App, HelpSaysWhatSecondsCount) {
    Program program({"--help"});
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_TRUE(contains(program.out(), "headless, seconds of game time at 60 frames a second"))
        << program.out();
    EXPECT_TRUE(contains(program.out(), "in the window, seconds of real time")) << program.out();
}

TEST(App, TheDataDirectoryIsCreatedOrRefusedBeforeAnythingRuns) {
    const ScratchDir dir;
    const auto file = dir.path() / "a-file";
    std::ofstream(file) << "x";
    // Two levels are missing, so the game has to create the parent "new" as well as the folder
    // itself.
    const auto nested = dir.path() / "new" / "deeper";
    const struct {
        std::string dataDir;
        int status;
        std::string message;
    } cases[] = {
        {nested.string(), 0, ""},
        {file.string(), 2, "--data-dir: " + file.string() + " is a file, not a directory"},
        {(file / "below").string(), 2, "--data-dir: cannot create " + (file / "below").string()},
        {"", 2, "--data-dir: the path is empty"},
        {"/proc/1", 2, "--data-dir: cannot write in /proc/1: "},
        {"/proc/self", 2,
         "--data-dir: cannot write in /proc/self: its file system does not hold files of ours"},
    };
    for (const auto& c : cases) {
        Program program({"--headless", "--frames", "1", "--data-dir", c.dataDir});
        EXPECT_EQ(program.Wait(), c.status) << c.dataDir;
        // The accepted row has an empty message, which is found in any text, so for that row this
        // line checks nothing and the status and output decide.
        EXPECT_TRUE(contains(program.err(), c.message)) << program.err();
        // Compares two truths: the summary must be there when the folder was accepted and must be
        // missing when it was refused.
        EXPECT_EQ(contains(program.out(), "ran "), c.status == 0) << c.dataDir;
    }
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    // rfind with position 0 can match only at the start of the name, so 0 means the name begins
    // with the prefix; a name without it gives npos. Looking for the prefix alone lets the run
    // keep its own files here.
    for (const auto& entry : std::filesystem::directory_iterator(nested))
        EXPECT_NE(entry.path().filename().string().rfind(".write-test-", 0), 0u)
            << "the check leaves nothing behind";
}

TEST(App, BadAdSettingsExitWithTwoNamingTheOptionOrTheFileAndKey) {
    const ScratchDir dir;
    // Creates a file and returns its path, so a row of the table can make its own input. All of
    // these files exist before the first program starts, and each needs a name of its own.
    auto write = [&](const char* name, const char* text) {
        std::ofstream(dir.path() / name) << text;
        return (dir.path() / name).string();
    };
    // Positions count from 1. In short.json the second line has 17 characters, so the early end is
    // reported at column 18, just past the last one. In word.json two spaces, the quoted key, the
    // colon and a space fill 16 columns, so 'tru' is reported where it begins, at 17.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--ads-init-delay", "-1"}, "--ads-init-delay: expected a number of 0 or more, got '-1'"},
        {{"--ads-load-delay", "nan"}, "--ads-load-delay: expected a number of 0 or more, got 'nan'"},
        {{"--ads-banner-fill", "2"}, "--ads-banner-fill: expected a number from 0 to 1, got '2'"},
        {{"--ads-seed", "0x3"}, "--ads-seed: expected a whole number from 0 to 4294967295, got '0x3'"},
        {{"--ads-reward-amount", "inf"}, "--ads-reward-amount: expected a number of 0 or more, got 'inf'"},
        {{"--ads-auto-close", "maybe"}, "--ads-auto-close: expected true or false, got 'maybe'"},
        {{"--ads-config", write("value.json", R"({"init_delay": -1})")},
         "value.json: init_delay must be 0 seconds or more"},
        {{"--ads-config", write("kind.json", R"({"seed": "x"})")},
         "kind.json: \"seed\": expected a whole number"},
        {{"--ads-config", write("short.json", "{\n  \"load_delay\": 1")},
         "short.json: line 2, column 18: the document ends before the JSON is complete"},
        {{"--ads-config", write("word.json", "{\n  \"auto_close\": tru\n}")},
         "word.json: line 2, column 17: malformed JSON at 'tru'"},
        {{"--ads-config", write("empty.json", "")}, "empty.json: the document is empty"},
        {{"--ads-config", dir.path().string()}, dir.path().string() + ": it is a directory, not a file"},
        {{"--ads-config", (dir.path() / "none.json").string()}, "none.json: No such file or directory"},
    };
    for (const auto& c : cases) {
        // The frame limit makes a wrongly accepted value show up as a short run with status 0
        // instead of a test that never ends.
        std::vector<std::string> args{"--frames", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Program program(headless(args));
        EXPECT_EQ(program.Wait(), 2) << c.args[1];
        const std::string err = program.err();
        EXPECT_TRUE(contains(err, c.message)) << err;
        // The JSON parser's own exception text must not reach the user; the message is to be in
        // the game's words.
        EXPECT_FALSE(contains(err, "json.exception")) << err;
        EXPECT_FALSE(contains(err, "--help")) << "a bad value needs no pointer to the options: " << err;
    }
}

TEST(App, StopSignalsEndTheRunAtAFrameBoundaryWithTheirExitStatus) {
    // The statuses follow the shell's convention of 128 plus the signal: 2 for SIGINT gives 130,
    // and 15 for SIGTERM gives 143. A program killed outright would give -1 from Wait(), so these
    // numbers also show that the game ended by itself.
    const struct {
        bool headless;
        int signal;
        int status;
    } cases[] = {{true, SIGINT, 130}, {true, SIGTERM, 143}, {false, SIGINT, 130}, {false, SIGTERM, 143}};
    for (const auto& c : cases) {
        const ScratchDir data;  // the window's run keeps its size and place there
        // The largest count the option accepts, so that the signal and not the frame limit ends
        // the run.
        std::vector<std::string> args{"--frames", "2147483647", "--seed", "1", "--data-dir", data.path()};
        if (c.headless) args.insert(args.begin(), "--headless");
        Program program(args, kOffscreen);
        // Sent any earlier, the signal would meet the default action and kill the process during
        // its start.
        program.SignalWhenCaught(c.signal);
        EXPECT_EQ(program.Wait(), c.status) << (c.headless ? "headless " : "window ") << c.signal;
        if (c.headless) {
            EXPECT_TRUE(contains(program.out(), "ran ")) << "the summary line: " << program.out();
        }
    }
}

// Two copies of the game on one data folder would each save over the other's coins: the
// second is refused while the first runs, in every mode that keeps data there.
TEST(App, ASecondCopyOnTheSameDataFolderIsRefusedWhileTheFirstRuns) {
    const ScratchDir dir;
    const std::string data = (dir.path() / "data").string();
    // "--script -" reads commands from standard input, so this copy lives, and keeps the folder,
    // for as long as the test holds that input open.
    Program first(headless({"--data-dir", data, "--script", "-"}));
    first.pipes().write("frames 1\ndump\n");
    // Waiting for the answer to `dump` puts the two copies in order: a second one started before
    // this line arrives could win the folder itself.
    ASSERT_NE(first.pipes().readLine(), "") << "the first copy runs, holding the folder";

    const std::vector<std::string> second[] = {
        headless({"--data-dir", data, "--frames", "3"}),
        {"--data-dir", data, "--frames", "3"},
        {"--bot", "1", "--data-dir", data, "--until", "1"},
    };
    for (const auto& args : second) {
        Program program(args, kOffscreen);
        EXPECT_EQ(program.Wait(), 2) << args[0];
        // The message gives the path with links resolved, and the temporary folder may itself lie
        // behind one. canonical() needs an existing path, which the first copy has made by now.
        EXPECT_TRUE(contains(program.err(), "the data folder " + std::filesystem::canonical(data).string() +
                                                " is in use by another copy of the game"))
            << program.err();
    }
    // Headless runs without --data-dir play on a scratch folder of their own.
    EXPECT_EQ(runProgram(headless({"--frames", "3"})), 0);

    // The end of input ends the script and so the process. Only after Wait() is the folder sure to
    // be released for the run below.
    first.pipes().closeInput();
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(runProgram(headless({"--data-dir", data, "--frames", "3"})), 0) << "the folder is free again";
}

// A lock file that cannot be locked (a folder or a link in its place) would let a second
// copy in: the folder is refused as one in use is, saying what stands there.
TEST(App, AFolderWhoseLockIsNoFileIsRefused) {
    const ScratchDir dir;
    const auto data = dir.path() / "data", lock = data / ".lock";
    // Covers a folder, a link to a regular file, a link to nothing, and a FIFO. The first link is
    // refused although its end could be locked, so what counts is the entry itself and not what it
    // leads to.
    const struct {
        std::function<bool()> make;
        const char* kind;
    } cases[] = {
        {[&] { return std::filesystem::create_directory(lock); }, "a directory"},
        {[&] {
             std::ofstream(dir.path() / "elsewhere");
             std::filesystem::create_symlink(dir.path() / "elsewhere", lock);
             return true;
         },
         "a symbolic link"},
        {[&] {
             std::filesystem::create_symlink("nowhere", lock);
             return true;
         },
         "a symbolic link"},
        {[&] { return FifosAndDevices::MakeFifo(lock); }, "a FIFO (named pipe)"},
    };
    for (const auto& c : cases) {
        // Starts each case with a folder holding nothing but its .lock. remove_all deletes links
        // without following them, so "elsewhere" outside the folder is left alone.
        std::filesystem::remove_all(data);
        std::filesystem::create_directory(data);
        ASSERT_TRUE(c.make());
        for (const auto& args : {headless({"--data-dir", data, "--frames", "3"}),
                                 std::vector<std::string>{"--data-dir", data, "--frames", "3"}}) {
            Program program(args, kOffscreen);
            EXPECT_EQ(program.Wait(), 2) << c.kind;
            EXPECT_TRUE(contains(program.err(), "the data folder " +
                                                    std::filesystem::canonical(data).string() +
                                                    " cannot be locked against another copy of the game: its "
                                                    ".lock is " +
                                                    c.kind))
                << program.err();
            EXPECT_EQ(program.out(), "") << "nothing ran";
        }
        // The one entry is the .lock that the case put there.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data), {}), 1) << "nothing was saved";
    }
}

TEST(App, AHeadlessRunWithoutADataFolderLeavesThePlayersDataAlone) {
    const ScratchDir dir;
    const auto home = dir.path() / "home", temp = dir.path() / "tmp";
    // Only the temporary folder is made in advance. `home` stays absent, so anything appearing
    // below it was made by the game.
    std::filesystem::create_directory(temp);
    const Env env{{"XDG_DATA_HOME", home.string()}, {"TMPDIR", temp.string()}};
    const std::vector<std::string> runs[] = {
        headless({"--frames", "30"}),
        headless({"--script", "-"}),
    };
    for (const auto& args : runs) {
        Program program(args, env);
        // The script run finds its input at the end at once and finishes with an empty script;
        // with the pipe open it would wait for commands for ever.
        program.pipes().closeInput();
        EXPECT_EQ(program.Wait(), 0) << program.err();
    }
    // XDG_DATA_HOME is set by the test, so Program does not swap in its own folder, and this is
    // the place the player's data would go.
    EXPECT_FALSE(std::filesystem::exists(home / "drone-climb")) << "the player's data folder was made";
    EXPECT_TRUE(std::filesystem::is_empty(temp)) << "the scratch folder is left behind";
}

// The ads' status lines, repeated every few frames, would fill the player's terminal: it
// shows them only with --verbose, and the log file in the data folder keeps them always.
TEST(App, InformationLinesReachTheTerminalWithVerboseAndTheDataFoldersLogAlways) {
    const ScratchDir dir;
    const auto data = dir.path() / "data", xdgData = dir.path() / "xdg";
    const struct {
        std::vector<std::string> args;
        std::filesystem::path folder;
    } runs[] = {
        {headless({"--data-dir", data.string(), "--frames", "30"}), data},
        {{"--frames", "30"}, xdgData / "drone-climb"},  // the window, on the player's folder
    };
    for (const auto& run : runs) {
        // Both runs use the same folder, so its log must be added to and not started afresh; the
        // count of 2 below depends on that.
        for (const bool verbose : {false, true}) {
            std::vector<std::string> args = run.args;
            if (verbose) args.push_back("--verbose");
            Env env = kOffscreen;
            env["XDG_DATA_HOME"] = xdgData.string();
            Program program(args, env);
            EXPECT_EQ(program.Wait(), 0) << program.err();
            // The line is wanted with --verbose and unwanted without it, so one comparison with
            // the flag covers both.
            EXPECT_EQ(contains(program.err(), "[info]  ShowBannerAd \n"), verbose)
                << args[0] << program.err();
        }
        const std::string log = slurp(run.folder / "drone-climb.log");
        std::size_t banners = 0;
        // Searching on from one past the last match counts each line once. The "Z " in front
        // belongs to the log file's form of the line, which has more before the level than the
        // terminal's.
        for (std::size_t at = log.find("Z [info]  ShowBannerAd \n"); at != std::string::npos;
             at = log.find("Z [info]  ShowBannerAd \n", at + 1))
            ++banners;
        EXPECT_EQ(banners, 2u) << "a line per run, verbose or not: " << log;
    }
}

TEST(App, TheBotsTimeLimitEndsARunAndTheTableSaysSo) {
    // The bot needs no window, so no driver is set. The check holds only while the bot survives
    // two seconds on seed 5; a change to the course or the bot that made it crash sooner would
    // need another seed.
    Program program({"--bot", "1", "--seed", "5", "--time-limit", "2"});
    EXPECT_EQ(program.Wait(), 0) << program.err();
    EXPECT_TRUE(contains(program.out(), "run 1/1: seed 5, score ")) << program.out();
    EXPECT_TRUE(contains(program.out(), "no crash, ended by the time limit")) << program.out();
    EXPECT_TRUE(contains(program.out(), "time limit      1 ended by it (seeds 5)")) << program.out();
    EXPECT_EQ(runProgram({"--bot", "1", "--time-limit", "0"}), 2);
}

TEST(App, HelpNamesTheProgramItsPlaceholdersAndTheDataFolder) {
    const ScratchDir dir;
    Program program({"--help"}, {{"XDG_DATA_HOME", (dir.path() / "xdg").string()}});
    EXPECT_EQ(program.Wait(), 0);
    const std::string& help = program.out();
    EXPECT_TRUE(contains(help, "Usage: drone-climb [OPTIONS]")) << help;
    // The space after most placeholders makes the match end there: "--seed N " would not be found
    // in "--seed NUMBER".
    for (const char* option :
         {"--frames N ", "--seconds S ", "--data-dir DIR ", "--seed N ", "--script FILE ", "--bot RUNS ",
          "--until SCORE ", "--csv FILE ", "--record FILE ", "--replay FILE ", "--screenshot FILE ",
          "--time-limit S ", "--scene NAME", "--ads-config FILE "})
        EXPECT_TRUE(contains(help, option)) << option;
    // These are general type names, which the help must replace with placeholders that mean
    // something to a player. The leading space keeps a match from starting inside a longer word.
    for (const char* typeName : {" TEXT", " INT", " UINT", " FLOAT", " BOOLEAN"})
        EXPECT_FALSE(contains(help, typeName)) << typeName;
    // The help shows the rule and also the folder it gives in this environment, so the expected
    // text is built from the XDG_DATA_HOME passed above.
    EXPECT_TRUE(contains(help, "$XDG_DATA_HOME/drone-climb, by default ~/.local/share/drone-climb (here " +
                                   (dir.path() / "xdg" / "drone-climb").string() + ")"))
        << help;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "xdg")) << "--help creates nothing";
    EXPECT_TRUE(contains(help, "scratch folder")) << help;
    EXPECT_TRUE(contains(help, "--verbose")) << help;
    EXPECT_TRUE(contains(help, "drone-climb.log")) << help;
}

// Options that mean nothing together are refused before anything runs, saying why.
TEST(App, MeaninglessCombinationsAreRefusedSayingWhy) {
    const ScratchDir dir;
    const std::string file = (dir.path() / "run.replay").string();
    // The file exists, so a refusal cannot be put down to a missing one. Its content is no
    // recording, but the combination must be refused before that is noticed.
    std::ofstream(file) << "x";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bot", "1", "--headless", "--script", file}, "--bot plays by itself: it takes no --script"},
        {{"--bot", "1", "--scene", "InGameScene"},
         "--bot starts every run from the menu: it takes no --scene"},
        {{"--bot", "2", "--record", file}, "--record with --bot records one run: give --bot 1"},
        {{"--bot", "1", "--replay", file}, "--bot and --replay are runs of their own"},
        {{"--replay", file, "--data-dir", dir.path()}, "it takes no --data-dir"},
        {{"--replay", file, "--seed", "3"}, "--replay plays on the seed it recorded: it takes no --seed"},
        {{"--replay", file, "--ads-banner-fill", "0"}, "it takes no --ads-* option"},
        {{"--replay", file, "--ads-config", file}, "it takes no --ads-* option"},
        {{"--replay", file, "--scene", "InGameScene"}, "--replay opens the scene it recorded"},
        {{"--replay", file, "--show-hitboxes"}, "--show-hitboxes with --replay needs --watch"},
    };
    for (const auto& [args, message] : cases) {
        Program program(args);
        // Prints args[2], so each row needs at least three arguments.
        EXPECT_EQ(program.Wait(), 2) << args[0] << " " << args[2];
        EXPECT_TRUE(contains(program.err(), message)) << program.err();
        EXPECT_EQ(program.out(), "") << "nothing ran";
    }
}

// The files a run writes are checked before it starts (exit 2, with the reason), and
// never one of the data folder's own, whatever link leads there.
TEST(App, OutputFilesAreCheckedBeforeTheRun) {
    const ScratchDir dir;
    const auto data = dir.path() / "data";
    std::filesystem::create_directories(data);
    const auto preferences = data / "preferences.json";
    std::ofstream(preferences) << "{\"kept\":1}";
    // Four ways to reach the data folder from outside it: a link to an existing file, a link to a
    // file not yet there, a second name for the same file, and a link to the folder itself. A
    // check of the typed path alone would miss all four.
    const auto linked = dir.path() / "linked.replay", unborn = dir.path() / "unborn.replay",
               hardLinked = dir.path() / "hard.replay", folderLink = dir.path() / "folder";
    std::filesystem::create_symlink(preferences, linked);
    std::filesystem::create_symlink("data/new.replay", unborn);
    // A hard link has no target to resolve, so its path stays outside the folder and only the
    // identity of the file gives it away. That is why its message names the path as typed, while
    // those for symbolic links name the link's end.
    std::filesystem::create_hard_link(preferences, hardLinked);
    std::filesystem::create_directory_symlink("data", folderLink);
    const auto fifo = dir.path() / "fifo", fifoLink = dir.path() / "fifo.replay";
    ASSERT_TRUE(FifosAndDevices::MakeFifo(fifo));
    std::filesystem::create_symlink("fifo", fifoLink);
    // The text expected for /proc/self stops after "/proc/", because "self" is a link to a folder
    // named by the process's number, which the test cannot know in advance.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--headless", "--frames", "1", "--record", ""}, "--record: the path is empty"},
        {{"--headless", "--frames", "1", "--record", dir.path()},
         "--record: " + dir.path().string() + " is a directory"},
        {{"--headless", "--frames", "1", "--record", "/dev/null"},
         "--record: /dev/null is not a regular file"},
        {{"--headless", "--frames", "1", "--record", (dir.path() / "no" / "run.replay").string()},
         "the folder " + (dir.path() / "no").string() + " does not exist"},
        {{"--headless", "--frames", "1", "--record", "/proc/self/run.replay"},
         "--record: cannot write in /proc/"},
        {{"--headless", "--frames", "1", "--data-dir", data, "--record", preferences},
         "--record: " + preferences.string() + " is in the data folder"},
        {{"--bot", "1", "--data-dir", data, "--csv", (data / "runs.csv").string()}, "--csv: "},
        {{"--bot", "1", "--csv", (dir.path() / "no" / "runs.csv").string()}, "--csv: cannot write"},
        {{"--headless", "--frames", "1", "--data-dir", data, "--record", linked},
         "--record: " + preferences.string() + " is in the data folder"},
        {{"--bot", "1", "--until", "1", "--data-dir", data, "--csv", linked},
         "--csv: " + preferences.string() + " is in the data"},
        {{"--headless", "--frames", "1", "--data-dir", data, "--record", unborn},
         "--record: " + (data / "new.replay").string() + " is in the data folder"},
        {{"--headless", "--frames", "1", "--data-dir", data, "--record",
          (folderLink / "run.replay").string()},
         "is in the data folder"},
        {{"--headless", "--frames", "1", "--data-dir", data, "--record", hardLinked},
         "--record: " + hardLinked.string() + " is a file of the data folder"},
        {{"--headless", "--frames", "1", "--record", fifoLink},
         "--record: " + fifo.string() + " is not a regular file"},
    };
    for (const auto& c : cases) {
        Program program(c.args);
        EXPECT_EQ(program.Wait(), 2) << c.args.back();
        EXPECT_TRUE(contains(program.err(), c.message)) << program.err();
        EXPECT_EQ(program.out(), "") << "nothing ran";
    }
    EXPECT_EQ(slurp(preferences), "{\"kept\":1}");
    // Checking a link whose end does not exist must not create that end, as opening it for writing
    // would.
    EXPECT_FALSE(std::filesystem::exists(data / "new.replay"));
}

// On a full disk the table is not written, and what the file held stays; the reason is
// given after the runs' lines.
TEST(App, ABotTableThatCannotBeWrittenKeepsTheOldFile) {
    const ScratchDir dir;
    const auto csv = dir.path() / "runs.csv";
    std::ofstream(csv) << "old table\n";
    // LD_PRELOAD loads a helper library into the game's process, and DRONE_FAIL_WRITES names the
    // file whose writes are to fail. The full disk is thus met by this one process and no real
    // disk has to be filled.
    Program program({"--bot", "1", "--until", "1", "--csv", csv.string()},
                    {{"LD_PRELOAD", DRONE_FAILING_WRITES}, {"DRONE_FAIL_WRITES", "runs.csv"}});
    // The status is 1 and not 2 because the run did take place, as its line in the output shows;
    // only saving the table failed.
    EXPECT_EQ(program.Wait(), 1);
    EXPECT_TRUE(contains(program.out(), "run 1/1: ")) << program.out();
    EXPECT_TRUE(contains(program.err(), "--csv: ")) << program.err();
    EXPECT_TRUE(contains(program.err(), "No space left on device")) << program.err();
    std::ifstream in(csv);
    // Stream buffer iterators keep white space, so the final newline is compared too.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old table\n");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path(), csv) << "no temporary is left";
}

// A bot run recorded plays back and repeats; a stop signal ends the bot at the next frame
// with its table.
TEST(App, TheBotRecordsARunAndStopsOnASignal) {
    const ScratchDir dir;
    const auto replay = dir.path() / "bot.replay";
    Program recorded({"--bot", "1", "--seed", "4", "--until", "20", "--record", replay.string()});
    ASSERT_EQ(recorded.Wait(), 0) << recorded.err();
    // Replaying without --watch opens no window, so no driver has to be set. The recording carries
    // its own seed, and none is given here.
    Program played({"--replay", replay.string()});
    EXPECT_EQ(played.Wait(), 0) << played.err();
    EXPECT_TRUE(contains(played.out(), "replayed ")) << played.out();

    for (int signal : {SIGINT, SIGTERM}) {
        // Three runs with no score or time limit, so that the signal comes while there is still
        // something to stop. The missing "run 3/3" shows that the bot did not simply finish.
        Program bot({"--bot", "3"});
        bot.SignalWhenCaught(signal);
        EXPECT_EQ(bot.Wait(), 128 + signal);
        EXPECT_TRUE(contains(bot.out(), "runs            ")) << "the table: " << bot.out();
        EXPECT_FALSE(contains(bot.out(), "run 3/3")) << bot.out();
    }
}

// What the user typed comes back short and printable.
TEST(App, MessagesQuoteTheInputShortAndPrintable) {
    const std::string number(100000, '7');
    // The long number must be cut to 40 digits and marked with dots. The escape character, which
    // would otherwise clear the user's terminal, must come back as the four characters \x1b, and
    // bytes that are not valid UTF-8 are spelled out in the same way.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--headless", "--frames", number}, "got '" + std::string(40, '7') + "...'"},
        {{"--headless", "--seed", "1\x1b[2J"}, "got '1\\x1b[2J'"},
        {{"--headless", "--\xff\xfe"}, "\\xff\\xfe"},
    };
    for (const auto& [args, message] : cases) {
        Program program(args);
        EXPECT_EQ(program.Wait(), 2);
        // A failure prints only the start of the text, or a message that did repeat all 100000
        // digits would flood the test log.
        EXPECT_TRUE(contains(program.err(), message)) << program.err().substr(0, 400);
        // Bounds everything on standard error, so the long input may not slip in a second time
        // outside the quoted part.
        EXPECT_LT(program.err().size(), 500u);
    }
}
