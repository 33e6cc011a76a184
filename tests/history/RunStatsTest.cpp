/*
 * Checks the figures RunStats computes from a list of records, along with their printed and CSV
 * forms. The records are built in memory, so neither a history file nor the program is involved.
 * Expected values are worked out by hand from simple series of scores, so a change in how many
 * runs a figure covers shows up as a different number.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "history/RunStats.h"

namespace {
// Each continuation paid with coins is booked as 50 coins spent; one by video costs none.
RunRecord run(std::string utc, std::int32_t score, std::int32_t coins = 0, std::int32_t byCoins = 0,
              std::int32_t byVideo = 0) {
    RunRecord r;
    r.utc = std::move(utc);
    r.score = score;
    r.coinsPicked = coins;
    r.coinsSpent = byCoins * 50;
    r.continuationsByCoins = byCoins;
    r.continuationsByVideo = byVideo;
    return r;
}

TEST(RunStats, FiguresOfTheRecords) {
    struct Case {
        const char* what;
        std::vector<RunRecord> records;
        int daysInARow;
        double median;
    };
    // Two runs on one day count as one day, and February 2024 has a 29th, so its four dates
    // adjoin. The fourth case has three adjoining days over New Year, given out of order. With an
    // even number of runs the median is the mean of the middle two: 1, 3, 5, 9 gives 4. No records
    // give zeros.
    const std::vector<Case> cases{
        {"none", {}, 0, 0},
        {"one day", {run("2027-01-05T01:00:00Z", 10), run("2027-01-05T23:59:59Z", 30)}, 1, 20},
        {"across a month's and a leap year's end",
         {run("2024-02-27T12:00:00Z", 5), run("2024-02-28T12:00:00Z", 1), run("2024-02-29T12:00:00Z", 9),
          run("2024-03-01T00:00:00Z", 3)},
         4,
         4},
        {"a gap ends the row",
         {run("2026-12-30T12:00:00Z", 5), run("2027-01-01T12:00:00Z", 7), run("2026-12-31T12:00:00Z", 6)},
         3,
         6},
        {"a missed day", {run("2027-01-01T12:00:00Z", 5), run("2027-01-03T12:00:00Z", 7)}, 1, 6},
    };
    for (const Case& c : cases) {
        const RunStats stats = RunStats::Of(c.records);
        EXPECT_EQ(stats.daysInARow, c.daysInARow) << c.what;
        EXPECT_DOUBLE_EQ(stats.medianOfLast, c.median) << c.what;
        EXPECT_EQ(stats.runsPlayed, c.records.size()) << c.what;
    }
}

TEST(RunStats, CountsTheLastRunsAndEveryCoin) {
    std::vector<RunRecord> records;
    // Run i scores 10 * i and picks 3 coins. Odd runs continue once by coins and every third run
    // once by video; run 3 does both.
    for (int i = 1; i <= 60; ++i)
        records.push_back(run("2027-01-05T10:00:00Z", i * 10, 3, i % 2, i % 3 == 0));
    const RunStats stats = RunStats::Of(records);
    // The totals cover all 60 runs: 10 * (1 + ... + 60) is 18300, and 30 continuations at 50 coins
    // make 1500.
    EXPECT_EQ(stats.totalHeight, 18300);
    EXPECT_EQ(stats.coinsEarned, 180);
    EXPECT_EQ(stats.coinsSpent, 1500);
    EXPECT_EQ(stats.continuationsByCoins, 30);
    EXPECT_EQ(stats.continuationsByVideo, 20);
    EXPECT_EQ(stats.best, 600);
    // The last 50 scores are those of runs 11 to 60, oldest first. The median takes just the last
    // 20, 410 to 600, whose middle two are 500 and 510.
    ASSERT_EQ(stats.lastScores.size(), 50u);
    EXPECT_EQ(stats.lastScores.front(), 110);
    EXPECT_EQ(stats.lastScores.back(), 600);
    EXPECT_DOUBLE_EQ(stats.medianOfLast, 505) << "of runs 41 to 60";
    std::ostringstream text;
    stats.Print(text);
    EXPECT_NE(text.str().find("continuations     50 (coins 30, video 20)\n"), std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find("median of last 20 505\n"), std::string::npos) << text.str();
}

TEST(RunStats, TheCsvQuotesWhatNeedsIt) {
    RunRecord r = run("2027-01-05T10:00:00Z", 42);
    r.id = 3;
    // A comma and quotes in one value: the cell has to be wrapped in quotes and its own quotes
    // doubled.
    r.version = "1,\"2\"";
    r.gameTime = 1.5;
    std::ostringstream csv;
    RunStats::WriteCsv({r}, csv);
    // Skips the header line, then compares the whole row. Empty texts become empty cells, so the
    // columns do not shift.
    EXPECT_EQ(csv.str().substr(csv.str().find('\n') + 1),
              "3,2027-01-05T10:00:00Z,normal,,0,42,0,0,0,0,0,1.5,0,\"1,\"\"2\"\"\",0,,,0\n");
}
}  // namespace
