#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "history/RunRecord.h"

struct sqlite3;

// The run history: one SQLite database in the data folder ("history.sqlite", WAL journal),
// every record also held in memory, so the boards and the stats never touch the disk.
//
// Writes: Add() queues a record and writes every queued one in one transaction; Keep()
// only queues it (the game keeps a run whose preferences could not be saved, so that no
// record is ever ahead of them) for the next Flush(). A record that cannot be written (a
// full disk) stays queued, counts in every list, and problem() says why until a Flush()
// succeeds; a file that could not even be set up is opened again by the next Flush(). A kill loses at most
// the queued records, never half of one.
//
// Opening: a file that is not a database, or fails SQLite's quick check, is moved aside
// ("history.sqlite.damaged-<time>") and a fresh history starts; notice() then gives
// kSetAsideNotice. A history whose schema is newer than this program's is read as far as
// it can and never written: readOnly() holds and the records of this launch stay queued.
//
// Bounds: the last kMaxRecords records. Prune() picks the replays to delete once the
// history and the replays pass kStorageBudget: never those of a board's rows or of the
// last kRecentReplays runs; the oldest others first, then the oldest records themselves.
class RunHistory {
public:
    static constexpr const char* kFileName = "history.sqlite";
    static constexpr int kSchemaVersion = 1;
    static constexpr std::size_t kMaxRecords = 1000;
    static constexpr std::size_t kBoardSize = 10;
    static constexpr std::size_t kRecentReplays = 20;
    static constexpr std::uintmax_t kStorageBudget = 25 * 1024 * 1024;
    static constexpr const char* kSetAsideNotice = "Your run history could not be read; it was set aside";

    // Opens (or creates) the history in the file. Never throws for the file's content.
    explicit RunHistory(std::filesystem::path file);
    ~RunHistory();
    RunHistory(const RunHistory&) = delete;
    RunHistory& operator=(const RunHistory&) = delete;

    // The history of the data folder, opened at the first call (and again once the data
    // folder is another).
    static RunHistory& shared();
    // The shared history when it is open; nothing before the first shared().
    static RunHistory* sharedIfOpen();
    // Closes the shared history, so the next shared() opens the data folder's again (tests).
    static void resetShared();

    void Add(RunRecord record);
    void Keep(RunRecord record);
    // Writes the queued records; true when none is left queued.
    bool Flush();
    std::size_t queued() const { return queued_.size(); }
    // Why records are held in memory only; nothing while writing works.
    std::optional<std::string> problem() const { return problem_; }
    std::optional<std::string> notice() const { return notice_; }
    bool readOnly() const { return readOnly_; }
    const std::filesystem::path& file() const { return file_; }

    // Every record, written and queued, oldest first.
    const std::vector<RunRecord>& records() const { return records_; }
    // The top kBoardSize by score (equal scores: the earlier run first).
    std::vector<RunRecord> AllTimeBoard() const;
    std::vector<RunRecord> DailyBoard(std::string_view date) const;
    // The dates of the daily runs played, the newest first.
    std::vector<std::string> DailyDates() const;
    // The last n records, the newest first.
    std::vector<RunRecord> Recent(std::size_t n) const;
    std::optional<RunRecord> Find(std::int64_t id) const;

    // The replays that must stay: every board's rows and the last kRecentReplays runs.
    std::set<std::string> keptReplays() const;
    struct ReplayFile {
        std::string name;
        std::uintmax_t bytes = 0;
    };
    // Given the replays on the disk, the names to delete to bring the history and the
    // replays within kStorageBudget; removes the oldest records (and names their replays)
    // when deleting replays is not enough.
    std::vector<std::string> Prune(const std::vector<ReplayFile>& replays);

private:
    void open();
    // Opens the file again after it could not be set up (a full disk), keeping the queue.
    void reopen();
    void setAside(const std::string& why);
    void prepare();
    void load();
    bool execute(const char* sql);
    void insert(RunRecord& record);
    void removeOldest(std::size_t count);
    void close();
    std::uintmax_t fileBytes() const;

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    struct Statements;
    std::unique_ptr<Statements> statements_;
    std::vector<RunRecord> records_;
    std::vector<RunRecord> queued_;  // also in records_, at the end
    std::int64_t nextId_ = 1;
    std::optional<std::string> problem_;
    std::optional<std::string> notice_;
    bool readOnly_ = false;
};
