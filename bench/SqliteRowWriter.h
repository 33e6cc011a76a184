#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The store a user would pick instead of a file of our own: one SQLite database in WAL mode
// where every commit is one transaction of small key-value rows.
//   Full:       synchronous=FULL, the WAL is synced at every commit.
//   Normal:     synchronous=NORMAL, the WAL is synced at checkpoints, which the committing
//               connection runs itself when the WAL grows (a power loss can take every
//               commit since the last one).
//   Checkpointed: synchronous=NORMAL with no checkpoints on the committing connection; a
//               second connection checkpoints (and so syncs) every 50 ms on a thread.
class SqliteRowWriter {
public:
    enum class Mode { Full, Normal, Checkpointed };

    SqliteRowWriter(const std::filesystem::path& file, Mode mode);
    ~SqliteRowWriter();
    SqliteRowWriter(const SqliteRowWriter&) = delete;
    SqliteRowWriter& operator=(const SqliteRowWriter&) = delete;

    // Inserts or replaces the rows in one transaction.
    void Write(const std::vector<std::pair<std::string, std::int32_t>>& rows);

private:
    void check(sqlite3* db, int rc, const char* what) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3* checkpointDb_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread checkpointer_;
};
