/*
 * Commits batches of rows through one prepared upsert, reused for the writer's lifetime. The
 * constructor creates the table before preparing, since the statement compiles only against an
 * existing table. In Checkpointed mode a thread with its own connection moves the WAL into the
 * database while Write commits on the first.
 */
#include "bench/SqliteRowWriter.h"

#include <sqlite3.h>

#include <chrono>
#include <stdexcept>

SqliteRowWriter::SqliteRowWriter(const std::filesystem::path& file, Mode mode) {
    check(db_, sqlite3_open(file.c_str(), &db_), "open");
    const std::string setUp =
        std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=") +
        (mode == Mode::Full ? "FULL;" : "NORMAL;") +
        (mode == Mode::Checkpointed ? "PRAGMA wal_autocheckpoint=0;" : "") +
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value INTEGER NOT NULL);";
    check(db_, sqlite3_exec(db_, setUp.c_str(), nullptr, nullptr, nullptr), "set up");
    check(db_,
          sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", -1, &upsert_,
                             nullptr),
          "prepare");
    if (mode != Mode::Checkpointed) return;
    check(checkpointDb_, sqlite3_open(file.c_str(), &checkpointDb_), "open");
    check(checkpointDb_, sqlite3_exec(checkpointDb_, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr),
          "set up");
    checkpointer_ = std::thread([this] {
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // PASSIVE never waits for readers or writers; frames it can't copy now are left to a
            // later round.
            sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
    });
}

SqliteRowWriter::~SqliteRowWriter() {
    stop_ = true;
    // Join before closing, as the thread uses checkpointDb_; this can wait out a 50 ms sleep. In
    // the other modes checkpointDb_ is null, which sqlite3_close accepts.
    if (checkpointer_.joinable()) checkpointer_.join();
    sqlite3_close(checkpointDb_);
    // sqlite3_close refuses a connection that still has an unfinalized statement.
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
}

void SqliteRowWriter::Write(const std::vector<std::pair<std::string, std::int32_t>>& rows) {
    check(db_, sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr), "begin");
    for (const auto& [key, value] : rows) {
        check(db_, sqlite3_bind_text(upsert_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT),
              "bind");
        check(db_, sqlite3_bind_int(upsert_, 2, value), "bind");
        const int rc = sqlite3_step(upsert_);
        // Without the reset, binding the next row would fail.
        sqlite3_reset(upsert_);
        // A finished step returns SQLITE_DONE, which check would take for an error.
        if (rc != SQLITE_DONE) check(db_, rc, "write");
    }
    check(db_, sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr), "commit");
}

void SqliteRowWriter::check(sqlite3* db, int rc, const char* what) const {
    if (rc != SQLITE_OK) throw std::runtime_error(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db));
}
