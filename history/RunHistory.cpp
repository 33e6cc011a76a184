/*
 * Keeps the record of finished runs in memory and mirrors it to an SQLite file. Opening checks the
 * file, sets a damaged one aside and loads all rows; boards, dates and lookups are then answered
 * from memory alone. A new record goes both into the list and into a queue, and a flush writes the
 * whole queue in one transaction, so a failed write loses nothing and is tried again with the next
 * flush. Records stay ordered by id, oldest first, and trimming, numbering and the recent list all
 * rely on that.
 */
#include "history/RunHistory.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "platform/prefs/DamagedFile.h"
#include "platform/system/DataPaths.h"
#include "platform/system/PlatformLog.h"

namespace {
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS runs ("
    " id INTEGER PRIMARY KEY,"
    " utc TEXT NOT NULL,"
    " mode TEXT NOT NULL,"
    " daily_date TEXT NOT NULL,"
    " course_seed INTEGER NOT NULL,"
    " score INTEGER NOT NULL,"
    " best_before INTEGER NOT NULL,"
    " coins_picked INTEGER NOT NULL,"
    " coins_spent INTEGER NOT NULL,"
    " continuations_coins INTEGER NOT NULL,"
    " continuations_video INTEGER NOT NULL,"
    " game_time REAL NOT NULL,"
    " frames INTEGER NOT NULL,"
    " version TEXT NOT NULL,"
    " simulation_version INTEGER NOT NULL,"
    " assists TEXT NOT NULL,"
    " replay TEXT NOT NULL,"
    " abandoned INTEGER NOT NULL);";
// This order is shared by three places: the column indexes 0 to 17 in load(), the parameters 1 to
// 18 in insert(), and the placeholders in prepare(). A new column has to be added to all of them
// and to kSchema.
constexpr const char* kColumns =
    "id, utc, mode, daily_date, course_seed, score, best_before, coins_picked, coins_spent, "
    "continuations_coins,"
    " continuations_video, game_time, frames, version, simulation_version, assists, replay, abandoned";

std::unique_ptr<RunHistory> sharedHistory;

std::string text(sqlite3_stmt* row, int column) {
    const auto* value = sqlite3_column_text(row, column);
    // A NULL column yields a null pointer, from which a std::string must not be built.
    return value ? reinterpret_cast<const char*>(value) : "";
}

// On equal scores the lower id, so the earlier run, ranks first. This also makes the order of a
// board unambiguous.
bool byScore(const RunRecord& a, const RunRecord& b) {
    return a.score != b.score ? a.score > b.score : a.id < b.id;
}

// Sorts only the places that are shown; with fewer runs than kBoardSize the board is simply
// shorter.
std::vector<RunRecord> top(std::vector<RunRecord> runs) {
    const auto n = std::min(runs.size(), RunHistory::kBoardSize);
    std::partial_sort(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(n), runs.end(), byScore);
    runs.resize(n);
    return runs;
}
}  // namespace

// Owns the prepared statements. Finalizing a null statement does nothing, so one that failed to
// prepare needs no special case.
struct RunHistory::Statements {
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* removeUpTo = nullptr;
    ~Statements() {
        sqlite3_finalize(insert);
        sqlite3_finalize(removeUpTo);
    }
};

RunHistory::RunHistory(std::filesystem::path file) : file_(std::move(file)) {
    open();
}

RunHistory::~RunHistory() {
    close();
}

// Opens the history on first use, and again when the data directory has changed since. The old
// object is destroyed first, so its connection is closed before the new one opens.
RunHistory& RunHistory::shared() {
    const std::filesystem::path file = DataPaths::dataDir() / kFileName;
    if (!sharedHistory || sharedHistory->file() != file) {
        sharedHistory.reset();
        sharedHistory = std::make_unique<RunHistory>(file);
    }
    return *sharedHistory;
}

// Returns null when no history has been opened, and unlike shared() does not open one.
RunHistory* RunHistory::sharedIfOpen() {
    return sharedHistory.get();
}

void RunHistory::resetShared() {
    sharedHistory.reset();
}

// The statements go first, because sqlite3_close refuses to close a connection that still has
// unfinalized ones. Closing a null handle does nothing, so calling this twice is harmless.
void RunHistory::close() {
    statements_.reset();
    sqlite3_close(db_);
    db_ = nullptr;
}

bool RunHistory::execute(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Ends in one of three states: open for writing, open read-only for a newer schema, or closed with
// problem_ set. A newly created file passes the checks like an existing one, with version 0.
void RunHistory::open() {
    // Up to two tries: the file as it is, then, when it is damaged, a fresh one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            problem_ = "cannot open " + file_.string() + ": " + sqlite3_errstr(rc);
            PlatformLog::Warning("run history: " + *problem_);
            // SQLite usually hands out a handle even when opening fails, and it has to be released
            // too.
            close();
            return;
        }
        sqlite3_extended_result_codes(db_, 1);
        // The page has no shared memory: an exclusive lock keeps the WAL's index in the heap.
#ifdef __EMSCRIPTEN__
        execute("PRAGMA locking_mode=EXCLUSIVE;");
#endif
        // SQLite reads the file only at the first query, so a file that is no database shows up
        // here and not at the open call. The version then stays -1.
        int version = -1;
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &query, nullptr) == SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW)
            version = sqlite3_column_int(query, 0);
        sqlite3_finalize(query);
        query = nullptr;
        std::string check;
        // A sound database answers with the single row "ok"; otherwise the first row describes a
        // problem and becomes the reason in the log.
        if (version >= 0 && sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &query, nullptr) == SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW)
            check = text(query, 0);
        sqlite3_finalize(query);
        if (version < 0 || check != "ok") {
            // The second try has failed as well, so the loop is left for the error below instead
            // of setting files aside again.
            if (attempt > 0) break;
            setAside(version < 0 ? "not a database" : "quick check: " + check);
            continue;
        }
        if (version > kSchemaVersion) {
            // Opened again read-only: not even a checkpoint may write the newer file.
            close();
            // No statements are prepared on this path, and Flush() gives up early on this flag.
            // New runs are still kept in memory.
            readOnly_ = true;
            if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) close();
            problem_ =
                "the run history was written by a newer version of the game; it is read, never written";
            PlatformLog::Warning("run history: " + file_.string() + " has schema " + std::to_string(version) +
                                 ", newer than this program's " + std::to_string(kSchemaVersion) +
                                 ": opened read-only");
            if (db_) load();
            return;
        }
        // The table is created only if it is missing, so existing rows stay. When one of these
        // steps fails, loading still goes on, so that the old runs can at least be shown.
        if (!execute("PRAGMA journal_mode=WAL;") || !execute("PRAGMA synchronous=NORMAL;") ||
            !execute(kSchema) || !execute("PRAGMA user_version=1;")) {
            problem_ = std::string("cannot set up the run history: ") + sqlite3_errmsg(db_);
            PlatformLog::Warning("run history: " + *problem_);
        }
        prepare();
        load();
        return;
    }
    problem_ = "cannot start a fresh run history in " + file_.string();
    PlatformLog::Warning("run history: " + *problem_);
    close();
}

// The connection must be closed before its file is moved. The -wal and -shm files move along,
// since SQLite would otherwise find the old log beside the fresh database. An exception is only
// logged; the second try in open() then decides.
void RunHistory::setAside(const std::string& why) {
    close();
    PlatformLog::Warning("run history: " + file_.string() + " could not be read (" + why + "); set aside");
    try {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::path part = file_;
            part += suffix;
            std::error_code ec;
            if (std::filesystem::exists(part, ec)) DamagedFile::MoveAside(part);
        }
    } catch (const std::exception& e) {
        PlatformLog::Warning(std::string("run history: ") + e.what());
    }
    notice_ = kSetAsideNotice;
}

// A statement that cannot be prepared stays null. Flush() and removeOldest() test for that before
// they use one.
void RunHistory::prepare() {
    statements_ = std::make_unique<Statements>();
    const std::string insert =
        std::string("INSERT INTO runs (") + kColumns +
        ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, "
        "?17, ?18)";
    sqlite3_prepare_v2(db_, insert.c_str(), -1, &statements_->insert, nullptr);
    sqlite3_prepare_v2(db_, "DELETE FROM runs WHERE id <= ?1", -1, &statements_->removeUpTo, nullptr);
}

// Appends to records_, so the list has to be empty beforehand. The sort by id gives the
// oldest-first order that the rest of the class expects.
void RunHistory::load() {
    sqlite3_stmt* rows = nullptr;
    const std::string select = std::string("SELECT ") + kColumns + " FROM runs ORDER BY id";
    if (sqlite3_prepare_v2(db_, select.c_str(), -1, &rows, nullptr) != SQLITE_OK) {
        PlatformLog::Warning(std::string("run history: cannot read the runs: ") + sqlite3_errmsg(db_));
        return;
    }
    while (sqlite3_step(rows) == SQLITE_ROW) {
        RunRecord r;
        r.id = sqlite3_column_int64(rows, 0);
        r.utc = text(rows, 1);
        // Any text other than "daily" is read as a normal run.
        r.mode = text(rows, 2) == "daily" ? RunRecord::Mode::Daily : RunRecord::Mode::Normal;
        r.dailyDate = text(rows, 3);
        // Read as 64 bits, because a seed above 2147483647 does not fit a signed 32-bit integer.
        r.courseSeed = static_cast<std::uint32_t>(sqlite3_column_int64(rows, 4));
        r.score = sqlite3_column_int(rows, 5);
        r.bestBefore = sqlite3_column_int(rows, 6);
        r.coinsPicked = sqlite3_column_int(rows, 7);
        r.coinsSpent = sqlite3_column_int(rows, 8);
        r.continuationsByCoins = sqlite3_column_int(rows, 9);
        r.continuationsByVideo = sqlite3_column_int(rows, 10);
        r.gameTime = sqlite3_column_double(rows, 11);
        r.frames = sqlite3_column_int64(rows, 12);
        r.version = text(rows, 13);
        r.simulationVersion = sqlite3_column_int(rows, 14);
        r.assists = text(rows, 15);
        r.replayName = text(rows, 16);
        r.abandoned = sqlite3_column_int(rows, 17) != 0;
        records_.push_back(std::move(r));
    }
    sqlite3_finalize(rows);
    // Numbering goes on after the highest stored id: after a last id of 41 the next run gets 42.
    if (!records_.empty()) nextId_ = records_.back().id + 1;
}

// The waiting records are taken out first, because loading rebuilds the list from the file. They
// are then kept again with new ids after the loaded ones: if the file ends at 7, two waiting
// records become 8 and 9. Their old ids, given out while the file was not available, could clash
// with stored ones.
void RunHistory::reopen() {
    close();
    std::vector<RunRecord> waiting = std::move(queued_);
    records_.clear();
    queued_.clear();
    nextId_ = 1;
    problem_.reset();
    open();
    for (RunRecord& record : waiting) Keep(std::move(record));
}

// Gives the record its id, whatever it held before, and does no file access. Over the limit the
// oldest record leaves the list here; Flush() trims the table to match.
void RunHistory::Keep(RunRecord record) {
    record.id = nextId_++;
    records_.push_back(record);
    queued_.push_back(std::move(record));
    if (records_.size() > kMaxRecords) records_.erase(records_.begin());
}

void RunHistory::Add(RunRecord record) {
    Keep(std::move(record));
    Flush();
}

// Throws when the row cannot be written, which makes Flush() roll back. SQLITE_TRANSIENT has
// SQLite copy the text, whereas SQLITE_STATIC relies on the mode's name staying in place.
void RunHistory::insert(RunRecord& r) {
    sqlite3_stmt* s = statements_->insert;
    sqlite3_bind_int64(s, 1, r.id);
    sqlite3_bind_text(s, 2, r.utc.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, RunRecord::ModeName(r.mode), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 4, r.dailyDate.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 5, r.courseSeed);
    sqlite3_bind_int(s, 6, r.score);
    sqlite3_bind_int(s, 7, r.bestBefore);
    sqlite3_bind_int(s, 8, r.coinsPicked);
    sqlite3_bind_int(s, 9, r.coinsSpent);
    sqlite3_bind_int(s, 10, r.continuationsByCoins);
    sqlite3_bind_int(s, 11, r.continuationsByVideo);
    sqlite3_bind_double(s, 12, r.gameTime);
    sqlite3_bind_int64(s, 13, r.frames);
    sqlite3_bind_text(s, 14, r.version.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 15, r.simulationVersion);
    sqlite3_bind_text(s, 16, r.assists.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 17, r.replayName.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 18, r.abandoned ? 1 : 0);
    const int rc = sqlite3_step(s);
    // Reset before the result is examined, so that the statement can be used again even after a
    // failure.
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
}

// Returns true when nothing is left to write, including when the queue was empty from the start.
// On false the queue is unchanged, apart from new ids when the file had to be reopened.
bool RunHistory::Flush() {
    if (queued_.empty()) return true;
    if (readOnly_) return false;
    // An earlier failure to open is tried again at each flush with something to write.
    if (!db_ || !statements_ || !statements_->insert) reopen();
    if (!db_ || !statements_ || !statements_->insert) {
        problem_ = "the run history cannot be opened";
        return false;
    }
    try {
        // IMMEDIATE takes the write lock at once, so a lock held by someone else is met before the
        // first insert.
        if (!execute("BEGIN IMMEDIATE")) throw std::runtime_error(sqlite3_errmsg(db_));
        for (RunRecord& record : queued_) insert(record);
        // The last kMaxRecords records stay.
        const std::int64_t keepFrom = queued_.back().id - static_cast<std::int64_t>(kMaxRecords) + 1;
        sqlite3_bind_int64(statements_->removeUpTo, 1, keepFrom - 1);
        const int rc = sqlite3_step(statements_->removeUpTo);
        sqlite3_reset(statements_->removeUpTo);
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        if (!execute("COMMIT")) throw std::runtime_error(sqlite3_errmsg(db_));
    } catch (const std::runtime_error& e) {
        // When BEGIN itself failed there is no transaction, and the error of this ROLLBACK is
        // ignored.
        execute("ROLLBACK");
        problem_ = std::string("cannot write the run history: ") + e.what();
        PlatformLog::Warning("run history: " + *problem_);
        return false;
    }
    // Emptied only after the commit has succeeded.
    queued_.clear();
    problem_.reset();
    return true;
}

// Daily runs compete here too, as the list is not filtered by mode.
std::vector<RunRecord> RunHistory::AllTimeBoard() const {
    return top(records_);
}

std::vector<RunRecord> RunHistory::DailyBoard(std::string_view date) const {
    std::vector<RunRecord> daily;
    for (const RunRecord& r : records_)
        if (r.mode == RunRecord::Mode::Daily && r.dailyDate == date) daily.push_back(r);
    return top(std::move(daily));
}

std::vector<std::string> RunHistory::DailyDates() const {
    std::set<std::string> dates;
    for (const RunRecord& r : records_)
        if (r.mode == RunRecord::Mode::Daily) dates.insert(r.dailyDate);
    // The set removes duplicates and sorts ascending; reading it backwards gives the dates in
    // descending text order.
    return {dates.rbegin(), dates.rend()};
}

std::vector<RunRecord> RunHistory::Recent(std::size_t n) const {
    const auto count = std::min(n, records_.size());
    // Newest first, since the list ends with the latest run.
    return {records_.rbegin(), records_.rbegin() + static_cast<std::ptrdiff_t>(count)};
}

std::optional<RunRecord> RunHistory::Find(std::int64_t id) const {
    for (const RunRecord& r : records_)
        if (r.id == id) return r;
    return std::nullopt;
}

// Names the replays worth keeping: those on the all-time board, on the board of any daily date,
// and of the latest runs. A replay may qualify several times; the set holds it once.
std::set<std::string> RunHistory::keptReplays() const {
    std::set<std::string> kept;
    auto keep = [&](const std::vector<RunRecord>& runs) {
        for (const RunRecord& r : runs)
            if (!r.replayName.empty()) kept.insert(r.replayName);
    };
    keep(AllTimeBoard());
    for (const std::string& date : DailyDates()) keep(DailyBoard(date));
    keep(Recent(kRecentReplays));
    return kept;
}

std::uintmax_t RunHistory::fileBytes() const {
    std::uintmax_t bytes = 0;
    for (const char* suffix : {"", "-wal"}) {
        std::filesystem::path part = file_;
        part += suffix;
        std::error_code ec;
        const auto size = std::filesystem::file_size(part, ec);
        // A file that does not exist, such as the log after a clean close, counts as 0 bytes.
        if (!ec) bytes += size;
    }
    return bytes;
}

// Returns the names of the replays to delete; the files themselves are left to the caller. The
// first pass goes from the oldest run on and takes only replays that keptReplays() does not name.
// It stops as soon as the total fits the budget.
std::vector<std::string> RunHistory::Prune(const std::vector<ReplayFile>& replays) {
    std::map<std::string, std::uintmax_t> sizes;
    std::uintmax_t total = fileBytes();
    for (const ReplayFile& replay : replays) {
        sizes[replay.name] = replay.bytes;
        total += replay.bytes;
    }
    std::vector<std::string> removed;
    // Ignores names without a listed file, among them runs without a replay. Erasing the entry
    // keeps a name from being counted or returned twice.
    auto remove = [&](const std::string& name) {
        const auto it = sizes.find(name);
        if (it == sizes.end()) return;
        total -= it->second;
        removed.push_back(name);
        sizes.erase(it);
    };
    const std::set<std::string> kept = keptReplays();
    for (const RunRecord& r : records_) {
        if (total <= kStorageBudget) return removed;
        if (!kept.contains(r.replayName)) remove(r.replayName);
    }
    // Still too much: the oldest records go, their replays with them, up to the last runs.
    std::size_t dropped = 0;
    // This stage takes replays from the boards as well. Only replay sizes lower the total, so
    // dropping a record without a listed replay does not bring it closer to the budget.
    while (total > kStorageBudget && records_.size() - dropped > kRecentReplays) {
        remove(records_[dropped].replayName);
        ++dropped;
    }
    if (dropped > 0) removeOldest(dropped);
    return removed;
}

// Expects a count from 1 to the size of the list. The id limit is read before the erase, which
// would shift the records.
void RunHistory::removeOldest(std::size_t count) {
    const std::int64_t upTo = records_[count - 1].id;
    records_.erase(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(count));
    // Records not yet written go too, or a later flush would bring them back into the table.
    std::erase_if(queued_, [&](const RunRecord& r) { return r.id <= upTo; });
    if (readOnly_ || !statements_ || !statements_->removeUpTo) return;
    sqlite3_bind_int64(statements_->removeUpTo, 1, upTo);
    if (sqlite3_step(statements_->removeUpTo) != SQLITE_DONE)
        PlatformLog::Warning(std::string("run history: cannot remove old runs: ") + sqlite3_errmsg(db_));
    sqlite3_reset(statements_->removeUpTo);
}
