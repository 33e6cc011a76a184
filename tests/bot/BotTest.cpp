#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bot/BotRunner.h"
#include "platform/system/DataPaths.h"

namespace {
// A slow tapper: it still looks ahead, but with a tap at most every 40 frames it crashes
// soon, which is what these runs are for.
BotRunner::Options shortRuns() {
    BotRunner::Options options;
    options.runs = 3;
    options.seed = 11;
    options.maxFrames = 60 * 90;
    options.policy.tapGap = 40;
    return options;
}
}  // namespace

// The runs go through the real flow: a crash, the save-me offer paid with coins when it
// comes, the game-over screen, and its play button starting a fresh run. The policy's
// model of the flight follows the game's drone frame by frame.
TEST(Bot, ShortRunsReachTheGameOverScreenAndItsPlayButtonStartsAFreshRun) {
    std::ostringstream progress;
    BotRunner::Options options = shortRuns();
    options.progress = &progress;
    std::vector<BotRunner::Run> runs;
    {
        BotRunner bot(options);
        runs = bot.PlayAll();
    }
    ASSERT_EQ(runs.size(), 3u);
    int ended = 0;
    for (const BotRunner::Run& run : runs) {
        SCOPED_TRACE("seed " + std::to_string(run.seed));
        EXPECT_EQ(run.gameErrors, 0u);
        EXPECT_EQ(run.modelMisses, 0) << "the drone stood where the policy did not expect it";
        EXPECT_GT(run.frames, 0);
        if (run.gameOverShown) {
            ++ended;
            EXPECT_TRUE(run.freshRunStarted);
            EXPECT_GE(run.crashHeight, 0);
        }
    }
    EXPECT_GE(ended, 1) << "no run reached the game-over screen";
    EXPECT_EQ(runs[0].seed, 11u);
    EXPECT_EQ(runs[2].seed, 13u);
    EXPECT_NE(progress.str().find("run 3/3: seed 13, score "), std::string::npos) << progress.str();

    // The table and the rows name every run.
    std::ostringstream table;
    BotRunner::PrintSummary(runs, table);
    for (const char* row : {"runs            3", "median score", "p90 score", "best score", "continuations",
                            "crash heights", "x real time"})
        EXPECT_NE(table.str().find(row), std::string::npos) << row << " in\n" << table.str();
    const std::filesystem::path csv = std::filesystem::temp_directory_path() / "drone-climb-bot-test.csv";
    BotRunner::WriteCsv(runs, csv);
    std::ifstream in(csv);
    std::string header, line;
    std::getline(in, header);
    EXPECT_EQ(header, "seed,score,coins,continuations,crash_height,frames,wall_seconds");
    int rows = 0;
    while (std::getline(in, line)) ++rows;
    EXPECT_EQ(rows, 3);
    std::filesystem::remove(csv);
}

// Runs of the same seed play the same, and the scratch folder is gone afterwards.
TEST(Bot, ARunRepeatsOnItsSeedAndLeavesNoDataBehind) {
    BotRunner::Options options = shortRuns();
    options.until = 1500;
    std::filesystem::path scratch;
    BotRunner::Run first, second;
    {
        BotRunner bot(options);
        scratch = DataPaths::dataDir();
        first = bot.Play(21);
        second = bot.Play(21);
    }
    EXPECT_EQ(first.score, second.score);
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_EQ(first.coins, second.coins);
    EXPECT_EQ(first.continuations, second.continuations);
    EXPECT_FALSE(std::filesystem::exists(scratch)) << scratch;
}
