#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/system/ScratchDir.h"
#include "tests/support/ProgramPipes.h"

namespace {
std::vector<std::string> scripted(const ScratchDir& data, std::vector<std::string> more) {
    std::vector<std::string> args{"--headless", "--data-dir", (data.path() / "data").string(), "--seed", "4"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}
}  // namespace

TEST(ScriptProgram, StandardInputIsReadAsItArrives) {
    ScratchDir data;
    ProgramPipes program(DRONE_APP, scripted(data, {"--script", "-"}));
    program.write("frames 2\ndump\n");
    const auto first = nlohmann::json::parse(program.readLine());
    EXPECT_EQ(first["frame"], 2);
    EXPECT_FALSE(first["scene"].get<std::string>().empty()) << "the program's first scene";
    // Only now, as a bot that read the dump, the next command.
    program.write("seconds 0.5\ndump\n");
    EXPECT_EQ(nlohmann::json::parse(program.readLine())["frame"], 32);
    EXPECT_EQ(program.wait(), 0) << program.errors();
    EXPECT_EQ(program.rest(), "");
}

TEST(ScriptProgram, TheSameSeedAndScriptGiveTheSameBytes) {
    ScratchDir data;
    const std::string script = "frames 30\ndump\nkey left\nkey right\nseconds 3\ndump\n";
    std::string outputs[2];
    for (std::string& output : outputs) {
        // A fresh data directory each time, as on a new machine.
        std::filesystem::remove_all(data.path() / "data");
        ProgramPipes program(DRONE_APP, scripted(data, {"--script", "-"}));
        program.write(script);
        ASSERT_EQ(program.wait(), 0) << program.errors();
        output = program.rest();
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_EQ(std::count(outputs[0].begin(), outputs[0].end(), '\n'), 2);
}

// The course's lanes follow the calendar clock, whose fixed start the seed offsets: other
// seeds fly other lane orders, and a seed flies its own again.
TEST(ScriptProgram, TheSeedVariesTheCoursesLanesAndRepeatsThem) {
    ScratchDir data;
    auto coinLanes = [&](std::uint32_t seed) {
        std::filesystem::remove_all(data.path() / "data");
        ProgramPipes program(DRONE_APP,
                             {"--headless", "--data-dir", (data.path() / "data").string(), "--seed",
                              std::to_string(seed), "--scene", "InGameScene", "--script", "-"});
        program.write("frames 2\ndump\n");
        const auto dump = nlohmann::json::parse(program.readLine());
        EXPECT_EQ(program.wait(), 0) << program.errors();
        std::set<double> lanes;  // of the first rows' coins
        for (const auto& object : dump["objects"])
            if (object["tag"] == "Coin") lanes.insert(object["x"].get<double>());
        return lanes;
    };
    const std::uint32_t seeds[] = {1, 2, 3, 4};
    std::set<std::set<double>> courses;
    for (std::uint32_t seed : seeds) {
        const auto lanes = coinLanes(seed);
        EXPECT_FALSE(lanes.empty()) << "seed " << seed;
        courses.insert(lanes);
        EXPECT_EQ(coinLanes(seed), lanes) << "seed " << seed << " again";
    }
    EXPECT_GT(courses.size(), 1u) << "every seed flew the same lanes";
}

// Between the steps of a hop the dump tells where the drone is drawn (dx, dy) beside its
// local position, which keeps the steps; at rest only the local position is there.
TEST(ScriptProgram, TheDumpTellsWhereTheDroneIsDrawnBetweenTwoSteps) {
    ScratchDir data;
    ProgramPipes program(DRONE_APP, scripted(data, {"--scene", "InGameScene", "--script", "-"}));
    program.write("frames 2\ndump Hero\nkey right\nframes 3\ndump Hero\nseconds 4\ndump Hero\n");
    const auto hero = [&] { return nlohmann::json::parse(program.readLine())["objects"][0]; };
    const auto atRest = hero(), hopping = hero(), atRestAgain = hero();
    EXPECT_FALSE(atRest.contains("dx"));
    // The first step (5 right, 15 up) came with the key; two frames on, the drawn drone is
    // 2/4.8 of the way to the second (5 right, 14 up).
    EXPECT_EQ(hopping["x"].get<double>(), atRest["x"].get<double>() + 5);
    EXPECT_EQ(hopping["y"].get<double>(), atRest["y"].get<double>() + 15);
    EXPECT_NEAR(hopping["dx"].get<double>(), hopping["x"].get<double>() + 5 * 2 / 4.8, 1e-5);
    EXPECT_NEAR(hopping["dy"].get<double>(), hopping["y"].get<double>() + 14 * 2 / 4.8, 1e-5);
    EXPECT_FALSE(atRestAgain.contains("dx"));
    EXPECT_EQ(atRestAgain["y"], atRest["y"]);
    EXPECT_EQ(program.wait(), 0) << program.errors();
}

TEST(ScriptProgram, ExitStatusesAndMessages) {
    ScratchDir data;
    const auto file = data.path() / "play.script";
    struct Case {
        std::vector<std::string> args;
        std::string script;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{"--script", file.string()}, "# a comment\nframes 3\n", 0, ""},
        {{"--script", file.string()}, "frames 1\n\njump\n", 2, "line 3: unknown command 'jump'"},
        {{"--script", file.string()},
         "tap NoSuchButton\n",
         2,
         "line 1: no active object is named 'NoSuchButton'"},
        {{"--script", (data.path() / "missing").string()}, "", 2, "cannot read the script"},
        // What is no script file is refused at once, with the reason.
        {{"--script", data.path().string()}, "", 2, "it is a directory, not a file"},
        {{"--script", (data.path() / "fifo").string()},
         "",
         2,
         "it is a FIFO (named pipe), not a regular file"},
        {{"--script", "/dev/zero"}, "", 2, "cannot read the script /dev/zero: it is a device"},
        // Runs beyond the command line's bounds are refused, naming the line.
        {{"--script", file.string()},
         "frames 1\nseconds 1e19\n",
         2,
         "line 2: seconds: expected a number from 0 to 35791394, got '1e19'"},
        {{"--script", file.string()}, "seconds 1e10\n", 2, "line 1: seconds: expected a number"},
        {{"--script", file.string()}, "frames 2147483648\n", 2, "line 1: frames: expected a whole number"},
        {{"--script", file.string()},
         "frames 1\n" + std::string(70000, 'x') + "\n",
         2,
         "line 2: the line is longer than 64 KiB"},
        {{"--script", file.string()},
         std::string("\x7f"
                     "ELF\x02\x01\x01\x00\xff",
                     9) +
             "\n",
         2,
         "line 1: unknown command '\\x7fELF\\x02\\x01\\x01\\x00\\xff'"},
        {{"--scene", "NoSuchScene", "--script", file.string()}, "", 2, "NoSuchScene"},
    };
    ASSERT_EQ(::mkfifo((data.path() / "fifo").c_str(), 0600), 0);
    for (const Case& c : cases) {
        std::ofstream(file) << c.script;
        ProgramPipes program(DRONE_APP, scripted(data, c.args));
        EXPECT_EQ(program.wait(), c.status) << c.script;
        EXPECT_NE(program.errors().find(c.message), std::string::npos) << program.errors();
    }
    ProgramPipes windowed(DRONE_APP, {"--script", file.string()});
    EXPECT_EQ(windowed.wait(), 2) << "--script needs --headless";
    EXPECT_NE(windowed.errors().find("--headless"), std::string::npos) << windowed.errors();
}

// A stop signal ends a scripted run inside a long command, or while it waits for its next
// line, with 128 plus the signal's number.
TEST(ScriptProgram, StopSignalsEndTheRunInsideACommandOrWhileItWaitsForALine) {
    ScratchDir data;
    const auto file = data.path() / "long.script";
    std::ofstream(file) << "frames 1\ndump\nframes 2147483647\n";
    const struct {
        const char* script;  // "-": standard input, kept open
        int signal;
    } cases[] = {{"long.script", SIGINT}, {"long.script", SIGTERM}, {"-", SIGINT}, {"-", SIGTERM}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + std::to_string(c.signal));
        const bool stdinScript = std::string(c.script) == "-";
        ProgramPipes program(DRONE_APP, scripted(data, {"--script", stdinScript ? "-" : file.string()}));
        if (stdinScript) program.write("frames 1\ndump\n");
        // The dump shows the run under way: in its long command, or waiting for a line.
        EXPECT_EQ(nlohmann::json::parse(program.readLine())["frame"], 1);
        program.killWhenCaught(c.signal);
        EXPECT_EQ(program.wait(), 128 + c.signal) << program.errors();
    }
}
