#include "bench/SqliteRowWriter.h"

#include <sqlite3.h>

#include <stdexcept>

SqliteRowWriter::SqliteRowWriter(const std::filesystem::path& file) {
    check(sqlite3_open(file.c_str(), &db_), "open");
    check(sqlite3_exec(db_,
                       "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                       "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value INTEGER NOT NULL);",
                       nullptr, nullptr, nullptr),
          "set up");
    check(sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", -1, &upsert_,
                             nullptr),
          "prepare");
}

SqliteRowWriter::~SqliteRowWriter() {
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
}

void SqliteRowWriter::Write(const std::string& key, std::int32_t value) {
    check(sqlite3_bind_text(upsert_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT), "bind");
    check(sqlite3_bind_int(upsert_, 2, value), "bind");
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    if (rc != SQLITE_DONE) check(rc, "write");
}

void SqliteRowWriter::check(int rc, const char* what) const {
    if (rc != SQLITE_OK) throw std::runtime_error(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db_));
}
