/*
 * Starts the drone program as a child process, feeds it a script of key presses, taps and waits,
 * and compares what it printed with what it left on disk. The scores in the dumped game-over
 * screens are the reference, and the history file, statistics, CSV and saved best score have to
 * agree with them. Most tests first let the child exit and only then open its files, so they see
 * what a later start of the program would see. Other cases cover refused writes, replays,
 * abandoned runs, bad arguments and sudden kills.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "history/RunHistory.h"
#include "platform/system/ScratchDir.h"
#include "tests/support/ProgramPipes.h"

namespace {
namespace fs = std::filesystem;

// What is left of a child after it exits: its exit status and the text of its two output streams.
struct Finished {
    int status = 0;
    std::string output, errors;
};

// The whole script is written and the input closed before any output is read, so the child sees
// the end of its input and can finish. Lines are collected until readLine gives an empty string;
// rest() then adds whatever followed, and each collected line gets its newline back. The default
// environment is built with no extra variables.
Finished runProgram(const std::string& program, std::vector<std::string> args, const std::string& input = {},
                    const ProgramPipes::Environment& environment = ProgramPipes::EnvironmentWith({})) {
    ProgramPipes child(program, std::move(args), environment);
    child.write(input);
    child.closeInput();
    Finished done;
    for (std::string line; !(line = child.readLine()).empty();) done.output += line + "\n";
    done.status = child.wait();
    done.output += child.rest();
    done.errors = child.errors();
    return done;
}

// Three runs at different paces, each played to its game over; then Play again.
std::string threeRuns() {
    // Each run makes 60 hops, right first and then alternating, so the paces 30, 3 and 20 give
    // 1800, 180 and 1200 frames of steering.
    std::ostringstream script;
    for (int pace : {30, 3, 20}) {
        for (int hop = 0; hop < 60; ++hop)
            script << (hop % 2 ? "key left\n" : "key right\n") << "frames " << pace << "\n";
        // The seven seconds without a key let the run end before the dump. The tap after the third
        // dump starts a fourth run that gets just two frames; the tests still expect three scores
        // and three records.
        script << "seconds 7\ndump GameOverScreen\ntap PlayButton\nframes 2\n";
    }
    return script.str();
}

// Returns the scores in the order played. A dump line counts only if it shows the game-over screen
// as active and carries a score as well, so a run that had not ended adds nothing and the callers'
// check for three scores fails.
std::vector<int> scoresAtGameOver(const std::string& dumps) {
    std::vector<int> scores;
    const std::regex score("\"CURRENT_SCORE\":([0-9]+)");
    std::istringstream lines(dumps);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (line.find("\"GameOverScreen\",\"tag\":\"Untagged\",\"active\":true") != std::string::npos &&
            std::regex_search(line, m, score))
            scores.push_back(std::stoi(m[1]));
    }
    return scores;
}

TEST(HistoryProgram, ThreeRunsAreListedAndTheStatsAndCsvMatchThem) {
    const ScratchDir scratch("drone-history-program");
    const fs::path data = scratch.path() / "data";
    // The empty string stands for a normal game, and *daily is then the terminating zero, which
    // counts as false. The second pass plays the same script and seed as a daily run.
    for (const char* daily : {"", "2027-01-05"}) {
        // Without a fresh data folder the second pass would add to the first one's records, and
        // the count of three and the ids from 1 would no longer hold.
        fs::remove_all(data);
        std::vector<std::string> args{"--headless", "--scene", "InGameScene", "--data-dir", data.string(),
                                      "--seed",     "5",       "--script",    "-"};
        if (*daily) args.insert(args.end(), {"--daily", daily});
        const Finished played = runProgram(DRONE_APP, args, threeRuns());
        ASSERT_EQ(played.status, 0) << played.errors;
        const std::vector<int> scores = scoresAtGameOver(played.output);
        ASSERT_EQ(scores.size(), 3u) << "every run reached its game over";

        // The inner block closes the history before the program opens the same file again for
        // --stats.
        std::vector<int> recorded, board;
        {
            const RunHistory history(data / RunHistory::kFileName);
            for (const RunRecord& r : history.records()) {
                recorded.push_back(r.score);
                EXPECT_EQ(r.mode == RunRecord::Mode::Daily, *daily != 0);
                EXPECT_EQ(r.dailyDate, daily);
                EXPECT_FALSE(r.abandoned);
                EXPECT_GT(r.frames, 0);
            }
            for (const RunRecord& r : history.AllTimeBoard()) board.push_back(r.score);
            EXPECT_EQ(history.records()[0].courseSeed, history.records()[2].courseSeed)
                << "play again: one course";
        }
        // Records keep the order of play, so they are compared with the unsorted scores; the board
        // is compared with the sorted ones.
        EXPECT_EQ(recorded, scores);
        std::vector<int> sorted = scores;
        // Sorting through reverse iterators puts the highest first: 30, 80, 50 becomes 80, 50, 30.
        std::sort(sorted.rbegin(), sorted.rend());
        EXPECT_EQ(board, sorted);

        const fs::path csv = scratch.path() / "runs.csv";
        const Finished stats =
            runProgram(DRONE_APP, {"--stats", "--data-dir", data.string(), "--csv", csv.string()});
        ASSERT_EQ(stats.status, 0) << stats.errors;
        const int total = scores[0] + scores[1] + scores[2];
        // The newline in the searched text ends the number, so 3 does not match 30. The spaces are
        // part of the printed layout, and changing a column's width means changing these strings.
        EXPECT_NE(stats.output.find("runs played       3\n"), std::string::npos) << stats.output;
        EXPECT_NE(stats.output.find("total height      " + std::to_string(total) + "\n"), std::string::npos)
            << stats.output;
        EXPECT_NE(stats.output.find("best              " + std::to_string(sorted[0]) + "\n"),
                  std::string::npos);
        EXPECT_NE(stats.output.find("last 50 scores   " + std::to_string(scores[0]) + " " +
                                    std::to_string(scores[1]) + " " + std::to_string(scores[2]) + "\n"),
                  std::string::npos)
            << stats.output;
        std::ifstream rows(csv);
        std::string header, line;
        std::getline(rows, header);
        EXPECT_TRUE(header.starts_with("id,utc,mode,daily_date,course_seed,score,"));
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(std::getline(rows, line));
            std::vector<std::string> fields;
            // A plain split at commas is enough for the six columns checked here, since none of
            // them needs quoting. A normal run's empty date still yields an empty cell, so the
            // score stays at index 5.
            std::istringstream cells(line);
            for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
            ASSERT_GE(fields.size(), 6u);
            EXPECT_EQ(fields[0], std::to_string(i + 1));
            EXPECT_EQ(fields[2], *daily ? "daily" : "normal");
            EXPECT_EQ(fields[3], daily);
            EXPECT_EQ(fields[5], std::to_string(scores[i]));
        }
        // The file ends after the header and three rows; the short fourth run has no row.
        EXPECT_FALSE(std::getline(rows, line));
    }
}

// A disk that refuses the history's writes: the runs play on, their end is saved in the
// preferences, and the save notice tells why the records wait in memory.
TEST(HistoryProgram, AHistoryThatCannotBeWrittenShowsTheSaveNotice) {
    const ScratchDir scratch("drone-history-full");
    std::string script = threeRuns();
    // The searched text is 19 characters long and its replacement begins with the same text, so
    // the search has to move on or it would find the same place forever. A step of 20 lands on the
    // added lbl_SaveProblem.
    for (std::size_t at = 0; (at = script.find("dump GameOverScreen", at)) != std::string::npos; at += 20)
        script.replace(at, 19, "dump GameOverScreen lbl_SaveProblem");
    // LD_PRELOAD puts the given library ahead of the C library in the child alone; the test's own
    // process writes normally. The second variable names the file whose writes are to fail, so the
    // preferences in the same folder can still be saved.
    const Finished played =
        runProgram(DRONE_APP,
                   {"--headless", "--scene", "InGameScene", "--data-dir", scratch.path().string(), "--seed",
                    "5", "--script", "-"},
                   script,
                   ProgramPipes::EnvironmentWith(
                       {{"LD_PRELOAD", DRONE_FAILING_WRITES}, {"DRONE_FAIL_WRITES", "history.sqlite"}}));
    EXPECT_EQ(played.status, 0) << played.errors;
    const std::vector<int> scores = scoresAtGameOver(played.output);
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_NE(played.output.find("\"BEST_SCORE\":" +
                                 std::to_string(*std::max_element(scores.begin(), scores.end()))),
              std::string::npos)
        << "the preferences are saved";
    // [^}]* keeps the match inside one object of the dump, so the name, the active flag and the
    // text belong to the same label. [^"]* allows other words in the message before "run history".
    const std::regex notice(
        "\"name\":\"lbl_SaveProblem\",[^}]*\"active\":true,[^}]*\"text\":\"Cannot save your progress: "
        "[^\"]*run "
        "history");
    EXPECT_TRUE(std::regex_search(played.output, notice)) << "the save notice shows";
}

// A recorded daily run names its date in the replay's header and repeats when played back.
TEST(HistoryProgram, ARecordedDailyRunRepeats) {
    const ScratchDir scratch("drone-history-daily-replay");
    const fs::path replay = scratch.path() / "daily.replay";
    for (const char* seed : {"5", "6"}) {
        // One recording per seed, both for the same date, so the replay is tried with more than
        // one seed.
        const Finished recorded =
            runProgram(DRONE_APP,
                       {"--headless", "--scene", "InGameScene", "--seed", seed, "--daily", "2027-01-05",
                        "--record", replay.string(), "--script", "-"},
                       threeRuns());
        ASSERT_EQ(recorded.status, 0) << recorded.errors;
        std::ifstream file(replay);
        std::string header;
        std::getline(file, header);
        EXPECT_NE(header.find("\"daily\":\"2027-01-05\""), std::string::npos) << header;
        // The playback is given just the file; scene, seed, date and script are not passed again.
        // Its exit status alone tells whether the run repeated.
        const Finished played = runProgram(DRONE_APP, {"--replay", replay.string()});
        EXPECT_EQ(played.status, 0) << "seed " << seed << ": " << played.output << played.errors;
    }
}

// A run left through the pause screen's Menu is recorded as abandoned; one left before it
// climbed leaves no record.
TEST(HistoryProgram, ARunLeftThroughThePauseScreenIsAbandoned) {
    const ScratchDir scratch("drone-history-abandoned");
    std::string climb;  // eight hops: the drone climbs above its start, short of the first row
    for (int hop = 0; hop < 8; ++hop) climb += hop % 2 ? "key left\nframes 6\n" : "key right\nframes 6\n";
    // The last tap starts a new run. After the first use that is the run which then climbs; after
    // the second it is a run that never moves and leaves no record.
    const std::string leave =
        "tap PauseButton\nframes 30\ntap ExitButton\nframes 2\ntap PlayButton\nframes 2\n";
    // No scene is named here, so the script first goes through the privacy notice and the menu. It
    // leaves one run at once and another after the climb, so a single record is expected.
    const Finished played = runProgram(
        DRONE_APP, {"--headless", "--data-dir", scratch.path().string(), "--seed", "5", "--script", "-"},
        "frames 61\ntap PrivacyOkButton\nframes 1\ntap PlayButton\nframes 2\n" + leave + climb + leave);
    ASSERT_EQ(played.status, 0) << played.errors;
    const RunHistory history(scratch.path() / RunHistory::kFileName);
    ASSERT_EQ(history.records().size(), 1u);
    EXPECT_TRUE(history.records()[0].abandoned);
    EXPECT_GT(history.records()[0].score, 0);
}

// One date for each way to be wrong: a leap day in a common year, missing zeros, missing dashes, a
// thirteenth month, and letters in the right pattern. Each has to end the program with status 2
// and an error that names the expected form.
TEST(HistoryProgram, BadDailyDatesAreRefused) {
    for (const char* date : {"2023-02-29", "2027-1-5", "20270105", "2027-13-01", "yyyy-mm-dd"}) {
        const Finished run = runProgram(DRONE_APP, {"--headless", "--frames", "1", "--daily", date});
        EXPECT_EQ(run.status, 2) << date;
        EXPECT_NE(run.errors.find("YYYY-MM-DD"), std::string::npos) << run.errors;
    }
}

// SIGKILLs of the real program at random moments of play and game over (the bench does 200).
TEST(HistoryProgram, KillsNeverLoseTearOrRunAheadOfARecord) {
    // The bench gets the program to kill and the number of rounds, 20 here to keep the test short.
    // Its summary line is matched word for word, so a new wording there has to be repeated here.
    const Finished killed = runProgram(DRONE_KILL_BENCH, {DRONE_APP, "20"});
    EXPECT_EQ(killed.status, 0) << killed.output << killed.errors;
    EXPECT_NE(killed.output.find("0 lost, 0 changed, 0 half, 0 ahead"), std::string::npos) << killed.output;
}
}  // namespace
