/*
 * Uses RunHistory directly on a SQLite file in a scratch folder. Most tests write some runs, then
 * open a second RunHistory on the same path, so that what they check comes from the file and not
 * from memory. Keep only queues a record until Flush writes it, while Add tries to write at once
 * and leaves the record queued if that fails. The harder cases put the file in a bad state first:
 * damaged, marked as newer, or unable to grow.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "history/RunHistory.h"
#include "platform/system/ScratchDir.h"
#include "tests/support/FileSizeLimit.h"

namespace {
namespace fs = std::filesystem;

// Most fields are computed from the score, so one number identifies a record and a mixed-up column
// shows. A score of 650 gives 1950 frames, 32.5 seconds and run-650.replay.gz. The day is when it
// was played and the daily date is whose course it was; they may differ.
RunRecord run(std::int32_t score, std::string day = "2027-01-05", std::string daily = {}) {
    RunRecord r;
    r.utc = day + "T10:00:00Z";
    r.score = score;
    r.courseSeed = static_cast<std::uint32_t>(score) * 7u;
    r.coinsPicked = score / 10;
    r.frames = score * 3;
    r.gameTime = score / 20.0;
    r.version = "0.1.0";
    r.simulationVersion = 1;
    r.replayName = "run-" + std::to_string(score) + ".replay.gz";
    if (!daily.empty()) {
        r.mode = RunRecord::Mode::Daily;
        r.dailyDate = std::move(daily);
    }
    return r;
}

// Keeps the order of the runs, so comparing the result with a list also checks the sorting.
std::vector<std::int32_t> scores(const std::vector<RunRecord>& runs) {
    std::vector<std::int32_t> s;
    for (const RunRecord& r : runs) s.push_back(r.score);
    return s;
}

// Reads in binary so that files can be compared byte for byte. A file that cannot be opened gives
// an empty string.
std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// GoogleTest builds a new fixture for each test, so each starts with its own folder and no
// history. The folder has to be declared before the path, which is made from it.
class RunHistoryTest : public ::testing::Test {
protected:
    ScratchDir dir{"drone-history"};
    fs::path file = dir.path() / RunHistory::kFileName;
};

TEST_F(RunHistoryTest, RecordsComeBackWholeAndTheBoardsSortByScore) {
    {
        RunHistory history(file);
        EXPECT_FALSE(history.notice());
        // The scores are out of order and 900 comes twice, so the board has both something to sort
        // and a tie to settle.
        for (int score : {120, 900, 450, 900, 30}) history.Add(run(score));
        history.Add(run(700, "2027-01-05", "2027-01-05"));
        history.Add(run(650, "2027-01-06", "2027-01-05"));
        history.Add(run(800, "2027-01-06", "2027-01-06"));
        EXPECT_FALSE(history.problem());
    }
    RunHistory history(file);
    ASSERT_EQ(history.records().size(), 8u);
    // Index 6 is the seventh run added, the 650 one. It was played on the 6th for the course of
    // the 5th, which shows that the two dates are stored separately.
    const RunRecord& daily = history.records()[6];
    EXPECT_EQ(daily.id, 7);
    EXPECT_EQ(daily.mode, RunRecord::Mode::Daily);
    EXPECT_EQ(daily.dailyDate, "2027-01-05");
    EXPECT_EQ(daily.utc, "2027-01-06T10:00:00Z");
    EXPECT_EQ(daily.courseSeed, 650u * 7u);
    EXPECT_EQ(daily.frames, 1950);
    EXPECT_DOUBLE_EQ(daily.gameTime, 32.5);
    EXPECT_EQ(daily.replayName, "run-650.replay.gz");

    EXPECT_EQ(scores(history.AllTimeBoard()),
              (std::vector<std::int32_t>{900, 900, 800, 700, 650, 450, 120, 30}));
    EXPECT_LT(history.AllTimeBoard()[0].id, history.AllTimeBoard()[1].id)
        << "an equal score: the earlier first";
    // The daily board goes by the course's date, not the day of play, so the 650 run played a day
    // later is on it.
    EXPECT_EQ(scores(history.DailyBoard("2027-01-05")), (std::vector<std::int32_t>{700, 650}));
    EXPECT_EQ(history.DailyDates(), (std::vector<std::string>{"2027-01-06", "2027-01-05"}));
    EXPECT_EQ(scores(history.Recent(2)), (std::vector<std::int32_t>{800, 650}));
}

TEST_F(RunHistoryTest, KeepsTheLastThousandRecordsAndTenOnABoard) {
    {
        RunHistory history(file);
        // 1005 queued runs and one more make 1006, six over the limit. Runs 1 to 6 drop out,
        // leaving scores 7 to 1005 and the 5000. One Flush writes the whole queue.
        for (int i = 1; i <= 1005; ++i) history.Keep(run(i));
        ASSERT_TRUE(history.Flush());
        history.Add(run(5000));
    }
    RunHistory history(file);
    ASSERT_EQ(history.records().size(), RunHistory::kMaxRecords);
    EXPECT_EQ(history.records().front().score, 7) << "the oldest went first";
    EXPECT_EQ(history.records().back().score, 5000);
    EXPECT_EQ(history.AllTimeBoard().size(), RunHistory::kBoardSize);
}

TEST_F(RunHistoryTest, ADamagedFileIsSetAsideAndAFreshHistoryStarts) {
    const fs::path preferences = dir.path() / "preferences-1.log";
    std::ofstream(preferences) << "the coins and the best score";
    // The first content is plain text. The second begins with the 16 bytes that open every SQLite
    // file, 15 characters and a zero byte, so only the rest gives it away. The zero is added
    // separately because it would end a string literal.
    for (const std::string& content :
         {std::string("not a database at all, just text"),
          std::string("SQLite format 3") + std::string(1, '\0') + std::string(4000, 'x')}) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
        RunHistory history(file);
        EXPECT_EQ(history.notice(), std::string(RunHistory::kSetAsideNotice));
        EXPECT_TRUE(history.records().empty());
        history.Add(run(10));
        EXPECT_FALSE(history.problem());
        // The name set aside has a varying end, so the folder is searched by prefix. Comparing the
        // bytes as well keeps the second round from accepting the first round's file.
        bool setAside = false;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().starts_with("history.sqlite.damaged-") &&
                bytesOf(entry.path()) == content)
                setAside = true;
        EXPECT_TRUE(setAside) << "the damaged file is kept aside";
        EXPECT_EQ(bytesOf(preferences), "the coins and the best score");
        // SQLite's write-ahead log and its shared memory file go with the database; left behind,
        // they would lie next to the next round's file.
        fs::remove(file);
        fs::remove(fs::path(file.string() + "-wal"));
        fs::remove(fs::path(file.string() + "-shm"));
    }
    RunHistory fresh(file);
    EXPECT_FALSE(fresh.notice()) << "a file of ours that is missing is no damage";
}

TEST_F(RunHistoryTest, AHistoryOfANewerVersionIsReadAndNeverWritten) {
    {
        RunHistory history(file);
        history.Add(run(300));
    }
    // Raw SQLite marks the file as newer through user_version, a number the database keeps for its
    // application. Leaving write-ahead logging puts everything into the main file, so comparing
    // that one file is enough.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA user_version=2;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    const std::string before = bytesOf(file);
    {
        RunHistory history(file);
        EXPECT_TRUE(history.readOnly());
        ASSERT_EQ(history.records().size(), 1u);
        EXPECT_EQ(history.records()[0].score, 300);
        // The new run is queued and appears on the board beside the stored one, but problem()
        // reports that it is not on disk.
        history.Add(run(400));
        EXPECT_EQ(history.queued(), 1u);
        EXPECT_EQ(scores(history.AllTimeBoard()), (std::vector<std::int32_t>{400, 300})) << "kept in memory";
        EXPECT_TRUE(history.problem());
    }
    // Compared after the history has closed, so a write while closing would be noticed too.
    EXPECT_EQ(bytesOf(file), before);
}

TEST_F(RunHistoryTest, AFullDiskKeepsTheRunInMemoryUntilAWriteSucceeds) {
    RunHistory history(file);
    history.Add(run(100));
    {
        // The limit is the file's present size: it can be rewritten in place but not grow. The
        // block ends the limit while the history stays open with its queued run.
        const FileSizeLimit full(static_cast<rlim_t>(fs::file_size(file)));
        RunRecord big = run(200);
        big.assists = std::string(20000, 'a');  // more than the file may grow by
        history.Add(big);
        EXPECT_EQ(history.queued(), 1u);
        EXPECT_TRUE(history.problem());
        EXPECT_EQ(scores(history.AllTimeBoard()), (std::vector<std::int32_t>{200, 100}));
    }
    EXPECT_TRUE(history.Flush());
    EXPECT_FALSE(history.problem());
    RunHistory reopened(file);
    EXPECT_EQ(scores(reopened.records()), (std::vector<std::int32_t>{100, 200}));
}

TEST_F(RunHistoryTest, AHistoryFirstOpenedOnAFullDiskIsSetUpOnceItHasRoom) {
    // One byte leaves no room even for the empty tables. The optional lets the limit end in
    // mid-test while the history lives on.
    std::optional<FileSizeLimit> full(std::in_place, 1);
    RunHistory history(file);
    history.Add(run(100));
    EXPECT_TRUE(history.problem());
    EXPECT_EQ(history.queued(), 1u);
    full.reset();
    // This Flush has to create the tables before it can write the waiting run.
    EXPECT_TRUE(history.Flush());
    EXPECT_EQ(scores(history.records()), (std::vector<std::int32_t>{100}));
    RunHistory reopened(file);
    EXPECT_EQ(scores(reopened.records()), (std::vector<std::int32_t>{100}));
}

TEST_F(RunHistoryTest, PruningSparesTheBoardsAndTheLastRuns) {
    constexpr std::uintmax_t kMB = 1024 * 1024;
    RunHistory history(file);
    std::vector<RunHistory::ReplayFile> replays;
    // 40 runs, the early ones the best: runs 1-10 make the board, runs 21-40 are the last.
    for (int i = 1; i <= 40; ++i) {
        // Runs 1 to 10 score 999 down to 990 and the others score their own number, so no two runs
        // share a replay name. replays[i] belongs to run i + 1.
        history.Keep(run(i <= 10 ? 1000 - i : i));
        replays.push_back({history.records().back().replayName, kMB});
    }
    ASSERT_TRUE(history.Flush());
    std::vector<RunHistory::ReplayFile> within(replays.begin(), replays.begin() + 25);
    within.resize(20);  // 20 MB and the history: within the budget
    EXPECT_TRUE(history.Prune(within).empty());

    // 40 MB: the replays of runs 11-20 go first, then the oldest runs, board or not.
    const std::vector<std::string> removed = history.Prune(replays);
    // At 1 MB each, 15 removals leave at most 25 of the 40 MB.
    ASSERT_GE(removed.size(), 15u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(removed[i], replays[10 + i].name);
    EXPECT_EQ(removed[10], replays[0].name);
    const auto kept = history.keptReplays();
    for (int i = 20; i < 40; ++i) EXPECT_TRUE(kept.contains(replays[i].name)) << "a last run's replay stays";
    // The first ten removals take only the replays and their records stay; each later one takes
    // the record too. With 15 removed, 40 - (15 - 10) leaves 35 records.
    EXPECT_EQ(history.records().size(), 40 - (removed.size() - 10));
    RunHistory reopened(file);
    EXPECT_EQ(reopened.records().size(), history.records().size()) << "the records went from the file too";
}
}  // namespace
