#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// The store a user would pick instead of a rewritten file: one SQLite database in WAL mode
// with synchronous=FULL, where every write commits one small key-value row.
class SqliteRowWriter {
public:
    explicit SqliteRowWriter(const std::filesystem::path& file);
    ~SqliteRowWriter();
    SqliteRowWriter(const SqliteRowWriter&) = delete;
    SqliteRowWriter& operator=(const SqliteRowWriter&) = delete;

    // Inserts or replaces the row in its own transaction.
    void Write(const std::string& key, std::int32_t value);

private:
    void check(int rc, const char* what) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};
