#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/ScratchDir.h"
#include "tests/support/DesktopKeys.h"
#include "tests/support/FifosAndDevices.h"
#include "tests/support/PrivateDesktop.h"
#include "tests/support/ProgramPipes.h"
#include "tests/support/ReplayLines.h"

namespace {
// A short game: past the privacy notice, into the game, a few hops, a pause and a resume,
// and an ad outcome the replay has to repeat.
constexpr const char* kScript = R"(frames 2
tap PrivacyOkButton
ads rewarded fail
frames 2
tap PlayButton
frames 30
key left
frames 20
key back
frames 30
tap ResumeButton
frames 150
key right
frames 10
tap RightButton
frames 150
)";

class ReplayProgram : public ::testing::Test {
protected:
    ScratchDir dir;
    std::filesystem::path replay = dir.path() / "run.replay";

    void Record() {
        std::ofstream(dir.path() / "play.txt") << kScript;
        ProgramPipes program(
            DRONE_APP, {"--headless", "--data-dir", (dir.path() / "data").string(), "--seed", "5", "--script",
                        (dir.path() / "play.txt").string(), "--record", replay.string()});
        ASSERT_EQ(program.wait(), 0) << program.errors();
    }
    struct Played {
        int status;
        std::string out, errors;
    };
    Played Play() { return Play(replay); }
    Played Play(const std::filesystem::path& file) {
        ProgramPipes program(DRONE_APP, {"--replay", file.string()});
        const int status = program.wait();
        return {status, program.rest(), program.errors()};
    }
};

// The index of the first line that starts with `prefix` (and holds `part`).
size_t lineStarting(const std::vector<std::string>& lines, const std::string& prefix,
                    const std::string& part = "") {
    for (size_t i = 1; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0 && lines[i].find(part) != std::string::npos) return i;
    throw std::logic_error("no line starts with " + prefix);
}

// Moves the end line's frame by `frames`.
void moveEnd(std::vector<std::string>& lines, long frames) {
    std::string& end = lines.back();
    const size_t digits = end.find(',');
    const long frame = std::stol(end.substr(7, digits - 7));  // after {"end":
    end.replace(0, digits, "{\"end\":" + std::to_string(frame + frames));
}

TEST_F(ReplayProgram, ARecordedScriptedRunRepeatsWithItsResult) {
    Record();
    const auto lines = ReplayLines::Read(replay);
    ASSERT_GT(lines.size(), 5u);
    EXPECT_NE(lines.back().find("\"end\":"), std::string::npos);
    EXPECT_NE(std::string(kScript).find("ads rewarded fail"), std::string::npos);
    bool actionNoted = false;
    for (const auto& line : lines)
        actionNoted |= line.find("\"act\":[\"ads rewarded fail\"]") != std::string::npos;
    EXPECT_TRUE(actionNoted);

    const Played played = Play();
    EXPECT_EQ(played.status, 0) << played.errors;
    EXPECT_NE(played.out.find("replayed 394 frames: score "), std::string::npos) << played.out;
    EXPECT_EQ(played.out.find("stops early"), std::string::npos);
    // The playback ran on a copy: the recording's data folder is as the run left it.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "preferences-1.log"));
}

TEST_F(ReplayProgram, AWindowRunRecordsItsRealClockAndPlaysBackHeadlessOrWatched) {
    // SDL's offscreen drivers: a real window run, with a real clock, on no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ProgramPipes window(DRONE_APP, {"--data-dir", (dir.path() / "data").string(), "--seed", "3", "--scene",
                                    "InGameScene", "--frames", "90", "--record", replay.string()});
    ASSERT_EQ(window.wait(), 0) << window.errors();
    EXPECT_GT(ReplayLines::Read(replay).size(), 90u) << "a real clock's readings are written for every frame";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--replay", replay.string()},
          std::vector<std::string>{"--replay", replay.string(), "--watch"}}) {
        ProgramPipes played(DRONE_APP, args);
        EXPECT_EQ(played.wait(), 0) << played.errors();
        EXPECT_NE(played.rest().find("replayed 90 frames: "), std::string::npos) << played.rest();
    }

    Record();  // a scripted run plays back headless only
    ProgramPipes watched(DRONE_APP, {"--replay", replay.string(), "--watch"});
    EXPECT_EQ(watched.wait(), 2);
    EXPECT_NE(watched.errors().find("plays back headless only"), std::string::npos) << watched.errors();
}

// Waits until the recording's last digest (written once a second) says `what`.
void awaitDigest(const std::filesystem::path& replay, const std::function<bool(const std::string&)>& what) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        const auto lines = ReplayLines::Read(replay);
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
            if (line->find("\"digest\"") != std::string::npos) {
                if (what(*line)) return;
                break;
            }
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the recording's digests never showed it";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// A player's window run, through the menu with real key presses on a desktop of the
// test's own (XTest): Enter on the privacy notice, Enter on Play, a few hops, Ctrl+Q. Its
// playback headless repeats it to its end, although the headless run draws nothing (the
// window's draw, which shows the buttons' pressed look, reads no clock).
TEST_F(ReplayProgram, AWindowRunThroughTheMenuPlaysBackHeadless) {
    PrivateDesktop desktop;
    ProgramPipes window(
        DRONE_APP, {"--data-dir", (dir.path() / "data").string(), "--seed", "3", "--record", replay.string()},
        ProgramPipes::EnvironmentWith({{"SDL_VIDEODRIVER", ""}, {"SDL_AUDIODRIVER", "dummy"}}));
    awaitDigest(replay, [](const std::string& d) { return d.find("PrivacyContainer") != std::string::npos; });
    DesktopKeys::Press("Return");
    awaitDigest(replay, [](const std::string& d) { return d.find("PrivacyContainer") == std::string::npos; });
    DesktopKeys::Press("Return");
    awaitDigest(replay, [](const std::string& d) {
        return d.find("\"scene\":\"InGameScene\"") != std::string::npos;
    });
    for (const char* key : {"Left", "Right", "Left"}) {
        DesktopKeys::Press(key);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    DesktopKeys::Press("q", true);
    ASSERT_EQ(window.wait(), 0) << window.errors();
    const auto lines = ReplayLines::Read(replay);
    EXPECT_NE(lines.back().find("\"scene\":\"InGameScene\""), std::string::npos) << lines.back();

    const Played played = Play();
    EXPECT_EQ(played.status, 0) << played.errors;
    EXPECT_NE(played.out.find("replayed "), std::string::npos) << played.out;
}

TEST_F(ReplayProgram, AnInputMovedByAFrameIsNamedAtTheFrameItShowsIn) {
    Record();
    auto lines = ReplayLines::Read(replay);
    // The tap on the right button, in frame 245, moves to frame 246: the hop it starts
    // ends a frame later, after the digest of frame 300.
    bool moved = false;
    for (auto& line : lines)
        if (line.rfind("{\"f\":245,", 0) == 0 && line.find("\"taps\":") != std::string::npos) {
            line.replace(0, 9, "{\"f\":246,");
            moved = true;
        }
    ASSERT_TRUE(moved);
    ReplayLines::Write(replay, lines);
    const Played played = Play();
    EXPECT_EQ(played.status, 1);
    EXPECT_NE(played.errors.find("the replay diverged at frame 300: "), std::string::npos) << played.errors;
    EXPECT_NE(played.errors.find("drone is "), std::string::npos) << played.errors;
}

// Only a replay that stops early, as a stopped or dead run leaves it, plays to where it
// stops; a damaged or edited one is refused with the line and what is wrong with it.
TEST_F(ReplayProgram, DamageAnywhereButAtTheEndIsRefused) {
    Record();
    const std::vector<std::string> recorded = ReplayLines::Read(replay);
    using Lines = std::vector<std::string>;
    const struct {
        const char* what;
        std::function<void(Lines&)> edit;
        bool finalNewline;
        int status;
        std::string message;
    } cases[] = {
        {"the end line gone", [](Lines& l) { l.pop_back(); }, true, 0,
         "warning: the replay stops early: the run's end is missing"},
        {"cut inside its last line",
         [](Lines& l) {
             l.pop_back();
             l.back().resize(l.back().size() / 2);
         },
         false, 0, "is cut short"},
        {"garbage in line 6", [](Lines& l) { l[5] = "\x01garbage"; }, true, 2,
         "is damaged: line 6 is not a JSON object"},
        {"cut inside line 3",
         [](Lines& l) {
             l.resize(3);
             l.back().resize(l.back().size() / 2);
         },
         false, 2, "cannot be checked: it stops before its first digest (line 3 is cut short)"},
        {"the end at 2000000000",
         [](Lines& l) { l.back().replace(0, l.back().find(','), "{\"end\":2000000000"); }, true, 2,
         "skips the digest of frame 420"},
        {"the end at 5", [](Lines& l) { l.back().replace(0, l.back().find(','), "{\"end\":5"); }, true, 2,
         "ends the run at frame 5, before its last frame"},
        // Between the last digest and the next, only the state at the end tells (here the
        // game-over screen, where nothing moves but the clock).
        {"the end 6 frames later", [](Lines& l) { moveEnd(l, 6); }, true, 1,
         "the replay ended otherwise than recorded: realtime is "},
        {"the end 14 frames earlier", [](Lines& l) { moveEnd(l, -14); }, true, 1,
         "the replay ended otherwise than recorded: realtime is "},
        {"two frame lines swapped",
         [](Lines& l) { std::swap(l[lineStarting(l, "{\"f\":3,")], l[lineStarting(l, "{\"f\":5")]); }, true,
         2, "is out of order"},
        {"a digest gone", [](Lines& l) { l.erase(l.begin() + lineStarting(l, "{\"digest\"", "\"f\":120}")); },
         true, 2, "skips the digest of frame 120"},
        {"a line after the end", [](Lines& l) { l.push_back(l[1]); }, true, 2, "follows the end of the run"},
        {"an unknown mode",
         [](Lines& l) { l[0].replace(l[0].find("\"mode\":\"script\""), 15, "\"mode\":\"bogus\""); }, true, 2,
         "line 1: \"mode\" must be headless, script or window"},
        {"a digest that differs",
         [](Lines& l) {
             auto& digest = l[lineStarting(l, "{\"digest\"", "\"f\":180}")];
             digest.replace(digest.find("\"coins\":\""), 9, "\"coins\":\"7");
         },
         true, 1, "the replay diverged at frame 180: coins is "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lines lines = recorded;
        c.edit(lines);
        ReplayLines::Write(replay, lines, c.finalNewline);
        const Played played = Play();
        EXPECT_EQ(played.status, c.status) << played.errors;
        EXPECT_NE(played.errors.find(c.message), std::string::npos) << played.errors;
        if (c.status == 2) {
            EXPECT_EQ(played.out, "") << "nothing played";
        }
    }

    // What is no file is refused at once.
    ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
    std::vector<std::string> names{"fifo"};
    if (FifosAndDevices::MakeZeroDevice(dir.path() / "device")) {
        std::filesystem::create_symlink(dir.path() / "device", dir.path() / "zero");
        names.push_back("zero");
    }
    for (const std::string& name : names) {
        const Played played = Play(dir.path() / name);
        EXPECT_EQ(played.status, 2) << name;
        EXPECT_NE(played.errors.find("cannot read the replay " + (dir.path() / name).string() + ": it is a"),
                  std::string::npos)
            << played.errors;
    }
}

// Every field of the header and the lines is checked for its type and range, and refused
// in our words naming the line and the field; so are actions a recording does not write.
TEST_F(ReplayProgram, AFieldOfTheWrongKindOrRangeIsRefusedNamingItsLineAndField) {
    Record();
    const std::vector<std::string> recorded = ReplayLines::Read(replay);
    const struct {
        std::string from, to;  // in the first line that holds `from`
        std::string message;   // after "line N: " for a field, "line N " for the whole line
    } cases[] = {
        {"\"replay\":\"drone-climb\"", "\"replay\":[\"drone-climb\"]",
         "\"replay\" must be the text \"drone-climb\""},
        {"\"seed\":5", "\"seed\":-1", "\"seed\" must be a whole number from 0 to 4294967295"},
        {"\"seed\":5", "\"seed\":5.5", "\"seed\" must be a whole number from 0 to 4294967295"},
        {"\"format\":1", "\"format\":1e300", "\"format\" must be a whole number from 1 to 2147483647"},
        {"\"frameLength\":", "\"frameLength\":-1,\"x\":",
         "\"frameLength\" must be a number above 0 and at most 1"},
        {"\"clockBase\":{\"mono\":", "\"clockBase\":{\"mono\":1e300,\"x\":",
         "\"clockBase.mono\" must be a number from -1000000000 to 1000000000"},
        {"\"prefs\":null", "\"prefs\":\"{\\\"COINS\\\":{\\\"int\\\":\"", "\"prefs\" is damaged: "},
        {"\"ads\":{", "\"ads\":[],\"x\":{", "\"ads\" must be an object"},
        {"\"f\":2,", "\"f\":5000000000000000000,", "\"f\" must be a whole number from 0 to 1099511627776"},
        {"\"f\":2,", "\"f\":2.5,", "\"f\" must be a whole number from 0 to 1099511627776"},
        {"\"mono\":[[", "\"mono\":[[0.0,0],[", "\"mono\" must be a whole number from 1 to 2147483647"},
        {"\"mono\":[[", "\"wall\":[[1e300,1]],\"mono\":[[",
         "\"wall\" must be a whole number from -4611686018427387904 to 4611686018427387904"},
        {"\"taps\":[[", "\"taps\":[[1e300,0],[", "\"taps\" must be a number from -1000000 to 1000000"},
        {"\"taps\":", "\"keys\":[\"jump\"],\"taps\":", "\"keys\" holds the unknown key \"jump\""},
        {"\"taps\":", "\"pause\":[1],\"taps\":", "\"pause\" must be a list of true and false"},
        {"\"taps\":", "\"deep\":[[[[[[[[[[1]]]]]]]]]],\"taps\":", "nests deeper than 8 levels"},
        {"\"ads rewarded fail\"", "\"frames 2147483647\"",
         "\"act\" holds \"frames 2147483647\", which is refused: a recording notes only the ads and dialog "
         "commands there"},
        {"\"ads rewarded fail\"", "\"ads rewarded maybe\"",
         "\"act\" holds \"ads rewarded maybe\", which is refused: 'maybe' is neither fill nor fail"},
        {"\"digest\":{", "\"digest\":{\"n\":1,", "\"digest\" must be an object of texts"},
        {"{\"end\":", "{\"end\":1e20,\"x\":", "\"end\" must be a whole number from 0 to 1099511627776"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        std::vector<std::string> lines = recorded;
        size_t at = 0;
        while (at < lines.size() && lines[at].find(c.from) == std::string::npos) ++at;
        ASSERT_LT(at, lines.size());
        lines[at].replace(lines[at].find(c.from), c.from.size(), c.to);
        ReplayLines::Write(replay, lines);
        const Played played = Play();
        EXPECT_EQ(played.status, 2) << played.errors;
        const std::string where = replay.string() + (at == 0 ? " is not a readable replay" : " is damaged") +
                                  ": line " + std::to_string(at + 1) +
                                  (c.message.starts_with("\"") ? ": " : " ");
        EXPECT_NE(played.errors.find(where + c.message), std::string::npos) << played.errors;
        EXPECT_EQ(played.errors.find("json."), std::string::npos) << played.errors;
        EXPECT_EQ(played.out, "");
    }
}

// A replay of other rules of the game is refused by the version it names, before anything plays:
// one made before the version was written down counts as version 1.
TEST_F(ReplayProgram, AReplayOfAnotherSimulationVersionIsRefusedNamingIt) {
    Record();
    const std::vector<std::string> recorded = ReplayLines::Read(replay);
    ASSERT_NE(recorded[0].find("\"simulation\":2,"), std::string::npos) << recorded[0];
    const struct {
        std::string to;
        int version;
    } cases[] = {{"", 1}, {"\"simulation\":1,", 1}, {"\"simulation\":3,", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        std::vector<std::string> lines = recorded;
        lines[0].replace(lines[0].find("\"simulation\":2,"), std::string("\"simulation\":2,").size(), c.to);
        ReplayLines::Write(replay, lines);
        const Played played = Play();
        EXPECT_EQ(played.status, 2) << played.errors;
        EXPECT_NE(
            played.errors.find(replay.string() + " is a replay of version " + std::to_string(c.version) +
                               " of the game's simulation; this drone-climb plays version 2 only, so "
                               "it is not played"),
            std::string::npos)
            << played.errors;
        EXPECT_EQ(played.out, "");
    }
}

// An action the playback cannot carry out says why, and the playback fails.
TEST_F(ReplayProgram, AFailingActionIsNamedWithWhyItFailed) {
    Record();
    std::vector<std::string> lines = ReplayLines::Read(replay);
    std::string& act = lines[lineStarting(lines, "{\"act\":[\"ads rewarded fail\"]")];
    act.replace(act.find("ads rewarded fail"), 17, "ads close");
    ReplayLines::Write(replay, lines);
    const Played played = Play();
    EXPECT_EQ(played.status, 1);
    EXPECT_NE(
        played.errors.find("the replay's action 'ads close' after frame 2: no full-screen ad is showing"),
        std::string::npos)
        << played.errors;
}

// The replay is read as it plays: under a memory limit well below what the whole file
// takes once read, a large one plays, and one beyond 64 MiB is refused unread.
TEST_F(ReplayProgram, AReplayIsReadAsItPlaysAndOneOver64MiBIsRefused) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ProgramPipes window(DRONE_APP, {"--data-dir", (dir.path() / "data").string(), "--seed", "3", "--scene",
                                    "InGameScene", "--frames", "90", "--record", replay.string()});
    ASSERT_EQ(window.wait(), 0) << window.errors();
    // Each frame's clock readings grow by copies of their last one, which the playback,
    // reading past the recorded ones, would be handed anyway: some 56 MiB in all.
    std::vector<std::string> lines = ReplayLines::Read(replay);
    for (std::string& line : lines) {
        const size_t mono = line.find("\"mono\":[[");
        if (mono == std::string::npos) continue;
        const size_t last = line.rfind("],[", line.find("]]", mono));
        const size_t from = last == std::string::npos || last < mono ? mono + 8 : last + 2;
        const std::string copy = "," + line.substr(from, line.find("]]", mono) + 1 - from);
        std::string pad;
        while (pad.size() < 620 * 1024) pad += copy;
        line.insert(line.find("]]", mono) + 1, pad);
    }
    ReplayLines::Write(replay, lines);
    ASSERT_GT(std::filesystem::file_size(replay), std::uintmax_t{50} << 20);
    // Under a 96 MiB data limit; the address sanitizer's own shadow memory cannot start under
    // one, so its build plays without it and checks the rest.
#ifdef __SANITIZE_ADDRESS__
    const std::string limit = "";
#else
    const std::string limit = "ulimit -d 98304; ";
#endif
    auto playLimited = [&](const std::filesystem::path& file) {
        ProgramPipes program("/bin/sh",
                             {"-c", limit + "exec \"$0\" \"$@\"", DRONE_APP, "--replay", file.string()});
        const int status = program.wait();
        return Played{status, program.rest(), program.errors()};
    };
    Played played = playLimited(replay);
    EXPECT_EQ(played.status, 0) << played.errors;
    EXPECT_NE(played.out.find("replayed 90 frames: "), std::string::npos) << played.out;

    std::filesystem::resize_file(replay, (std::uintmax_t{64} << 20) + 1);  // the header stays
    played = playLimited(replay);
    EXPECT_EQ(played.status, 2);
    EXPECT_NE(played.errors.find(replay.string() + " is larger than 64 MiB, more than a replay may hold"),
              std::string::npos)
        << played.errors;
}

TEST_F(ReplayProgram, ACutReplayPlaysToItsCutAndADamagedOneIsRefused) {
    Record();
    auto lines = ReplayLines::Read(replay);
    // A run killed while it wrote: the last lines gone, the one before half written.
    lines.resize(lines.size() - 3);
    lines.back() = lines.back().substr(0, lines.back().size() / 2);
    ReplayLines::Write(replay, lines, false);
    Played played = Play();
    EXPECT_EQ(played.status, 0) << played.errors;
    EXPECT_NE(played.errors.find("warning: the replay stops early: line "), std::string::npos)
        << played.errors;
    EXPECT_NE(played.errors.find("is cut short"), std::string::npos) << played.errors;

    ReplayLines::Write(replay, {"{\"replay\":\"drone-climb\",\"format\":1,\"seed\":5}"});
    played = Play();
    EXPECT_EQ(played.status, 2);
    EXPECT_NE(played.errors.find("is not a readable replay: line 1: \"version\" is missing"),
              std::string::npos)
        << played.errors;

    ReplayLines::Write(replay, {"{\"replay\":\"drone-climb\",\"format\":7}"});
    played = Play();
    EXPECT_EQ(played.status, 2);
    EXPECT_NE(played.errors.find("newer than this program reads"), std::string::npos) << played.errors;
}
}  // namespace
