/*
 * Opens the board's SQLite file, brings its schema up to date and moves runs through their states.
 * A run enters with AddRun, is leased to a worker by ClaimRun, and ends through Finish or returns
 * to the queue through Requeue. Ranks are computed from the accepted runs at query time, so none
 * is stored. Several processes work on the same file, so claims rely on SQLite's write lock and on
 * the lease in the row, not on anything in memory. Migrate has to run before the queries, which
 * need its tables.
 */
#include "server/BoardStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <random>

#include "platform/system/FileText.h"

namespace {
// One prepared statement, its values bound by position.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
            throw BoardStoreError(std::string("the board's database: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::int64_t value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    Statement& bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries may be bound.
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, const std::optional<std::string>& text) {
        if (text) return bind(index, *text);
        sqlite3_bind_null(statement_, index);
        return *this;
    }
    // Stored as a BLOB, so bytes that are no valid text, such as a hash or a gzipped replay, come
    // back unchanged.
    Statement& blob(int index, const std::string& bytes) {
        sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& real(int index, double value) {
        sqlite3_bind_double(statement_, index, value);
        return *this;
    }
    // True while there is a row; throws on an error.
    bool step() {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW) return true;
        if (result == SQLITE_DONE) return false;
        throw BoardStoreError(std::string("the board's database: ") + sqlite3_errmsg(db_));
    }
    std::int64_t integer(int column) { return sqlite3_column_int64(statement_, column); }
    std::string text(int column) {
        // Reads through the blob call with an explicit length, so zero bytes inside a hash or
        // replay are kept. NULL and empty values both become an empty string.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                     : "";
    }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

std::string randomLease() {
    // One generator a thread, seeded on first use, so drawing needs no lock.
    static thread_local std::mt19937_64 draw{std::random_device{}()};
    return std::to_string(draw());
}
}  // namespace

BoardStore::BoardStore(const std::filesystem::path& file) : file_(file) {
    // FULLMUTEX serializes calls on the connection, which serve's signal loop and the HTTP routes
    // share.
    if (sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually leaves a handle even when opening fails; it holds the message and still
        // has to be closed.
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw BoardStoreError(file.string() + " cannot be opened: " + why);
    }
    // Waits up to 10 seconds for a lock held by another process before a statement fails as busy.
    sqlite3_busy_timeout(db_, 10000);
    try {
        // Opening reads little of the file, so a foreign or damaged one often shows only here. A
        // sound database gives the single row "ok"; the first other row becomes the error.
        Statement check(db_, "PRAGMA quick_check");
        while (check.step())
            if (check.text(0) != "ok") throw BoardStoreError(check.text(0));
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        // SQLite keeps this setting for each connection, so it is made at every opening.
        exec("PRAGMA foreign_keys=ON");
    } catch (const BoardStoreError& e) {
        // The destructor does not run when a constructor throws, so the handle is closed here.
        sqlite3_close(db_);
        throw BoardStoreError(file.string() + " is damaged or no board database (" + e.what() +
                              "); move it away to start a new board");
    }
}

BoardStore::~BoardStore() {
    sqlite3_close(db_);
}

void BoardStore::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw BoardStoreError(why);
    }
}

void BoardStore::Migrate(const std::filesystem::path& folder) {
    exec("CREATE TABLE IF NOT EXISTS migrations (name TEXT PRIMARY KEY, applied INTEGER NOT NULL)");
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".sql") files.push_back(entry.path());
    // Directory order is unspecified. Names compare as text, so 10.sql would come before 2.sql;
    // numbers in names need leading zeros.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        const std::string name = path.filename().string();
        // Takes the write lock before looking, so two processes starting together cannot both
        // apply a file. The script and its note commit together, which means a script must not
        // begin or commit a transaction of its own.
        exec("BEGIN IMMEDIATE");
        try {
            // A migration is known by its file name alone: a changed file is not applied again,
            // while a renamed one is.
            Statement seen(db_, "SELECT 1 FROM migrations WHERE name = ?1");
            if (!seen.bind(1, name).step()) {
                exec(FileText::Read(path).c_str());
                Statement note(db_,
                               "INSERT INTO migrations (name, applied) VALUES (?1, strftime('%s','now'))");
                note.bind(1, name).step();
            }
            exec("COMMIT");
        } catch (const BoardStoreError& e) {
            exec("ROLLBACK");
            throw BoardStoreError("the migration " + name + " failed: " + e.what());
        }
    }
}

std::optional<BoardStore::Player> BoardStore::player(const std::string& id) {
    Statement select(db_, "SELECT secret_hash, name FROM players WHERE id = ?1");
    if (!select.bind(1, id).step()) return std::nullopt;
    return Player{id, select.text(0), select.text(1)};
}

// For an id already present only the name changes; the stored secret hash and creation time stay.
void BoardStore::PutPlayer(const Player& player, std::int64_t now) {
    Statement upsert(db_,
                     "INSERT INTO players (id, secret_hash, name, created) VALUES (?1, ?2, ?3, ?4) "
                     "ON CONFLICT (id) DO UPDATE SET name = excluded.name");
    upsert.bind(1, player.id).blob(2, player.secretHash).bind(3, player.name).bind(4, now).step();
}

// The conflict on the ticket decides whether it was used, in the same statement that inserts. A
// separate look beforehand would let two submissions of one ticket both pass.
std::optional<std::int64_t> BoardStore::AddRun(const Submission& run) {
    Statement insert(db_,
                     "INSERT INTO runs (player, ticket, seed, issued, submitted, replay) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (ticket) DO NOTHING RETURNING id");
    insert.bind(1, run.player).bind(2, run.ticket).bind(3, std::int64_t{run.seed}).bind(4, run.issued);
    insert.bind(5, run.submitted).blob(6, run.replay);
    if (!insert.step()) return std::nullopt;
    const std::int64_t id = insert.integer(0);
    // Runs the insert to its end, so an error while it commits is thrown instead of the id being
    // returned.
    while (insert.step()) {
    }
    return id;
}

namespace {
// The players' bests on one list of one board: `?1` the list, `?2` the daily date or NULL.
constexpr const char* kBests =
    "WITH best AS (SELECT player, MAX(score) AS score FROM runs WHERE state = 'accepted' AND list = ?1 "
    "AND daily IS ?2 GROUP BY player), "
    "ranked AS (SELECT player, score, RANK() OVER (ORDER BY score DESC) AS rank FROM best) ";
}  // namespace

std::optional<BoardStore::Status> BoardStore::status(std::int64_t run) {
    Statement select(db_, "SELECT state, reason, score, list, daily, player FROM runs WHERE id = ?1");
    if (!select.bind(1, run).step()) return std::nullopt;
    Status status{select.text(0), select.text(1), select.integer(2), select.text(3), select.text(4), 0};
    if (status.state == "accepted") {
        // Counts the other players whose best beats this run. With others at 900, 700 and 700, a
        // run of 700 gets rank 2, level with the ties. The player's own better run is left out, so
        // an older, weaker run is ranked as if it were the player's best.
        Statement rank(
            db_, (std::string(kBests) + "SELECT 1 + COUNT(*) FROM best WHERE score > ?3 AND player != ?4")
                     .c_str());
        // NULL selects the all-time board, because kBests compares with IS, which matches NULL to
        // NULL where = would not.
        rank.bind(1, status.list).bind(2, status.daily.empty() ? std::nullopt : std::optional(status.daily));
        rank.bind(3, status.score).bind(4, select.text(5)).step();
        status.rank = rank.integer(0);
    }
    return status;
}

std::vector<BoardStore::Entry> BoardStore::board(const BoardQuery& query) {
    std::int64_t offset = 0;
    if (query.around) {
        // Counts the bests above the player's to put the player near the middle. With a limit of
        // 100 and 70 better bests the page starts at offset 20; with 30 better ones the result
        // would be -20 and is raised to 0. A player with no accepted run on this list compares
        // with NULL, counts 0 and gets the top.
        Statement place(db_, (std::string(kBests) + "SELECT COUNT(*) FROM ranked WHERE score > "
                                                    "(SELECT score FROM best WHERE player = ?3)")
                                 .c_str());
        place.bind(1, query.list).bind(2, query.daily).bind(3, *query.around).step();
        offset = std::max<std::int64_t>(0, place.integer(0) - query.limit / 2);
    }
    // Ties are ordered by player id, so equal scores keep the same order from one request to the
    // next.
    Statement select(db_, (std::string(kBests) +
                           "SELECT ranked.rank, ranked.player, players.name, ranked.score FROM ranked "
                           "JOIN players ON players.id = ranked.player ORDER BY ranked.rank, ranked.player "
                           "LIMIT ?3 OFFSET ?4")
                              .c_str());
    select.bind(1, query.list).bind(2, query.daily).bind(3, std::int64_t{query.limit}).bind(4, offset);
    std::vector<Entry> entries;
    while (select.step())
        entries.push_back({select.integer(0), select.text(1), select.text(2), select.integer(3)});
    return entries;
}

std::optional<BoardStore::Claim> BoardStore::ClaimRun(std::int64_t worker, std::int64_t now,
                                                      std::int64_t leaseMs) {
    // The write lock is taken up front, so of two workers claiming at once the second waits and
    // then sees the first one's change.
    exec("BEGIN IMMEDIATE");
    try {
        // The lowest id goes first, whether queued or expired. A claim made at 1000000 with a
        // lease of 60000 ms may be taken over once the clock passes 1060000. Attempts count every
        // claim, including such takeovers.
        Statement claim(db_,
                        "UPDATE runs SET state = 'verifying', worker = ?1, lease = ?2, lease_until = ?3, "
                        "attempts = attempts + 1 WHERE id = (SELECT id FROM runs WHERE state = 'queued' "
                        "OR (state = 'verifying' AND lease_until < ?4) ORDER BY id LIMIT 1) "
                        "RETURNING id, lease, seed, issued, submitted, replay, attempts");
        claim.bind(1, worker).bind(2, randomLease()).bind(3, now + leaseMs).bind(4, now);
        std::optional<Claim> taken;
        if (claim.step())
            taken = Claim{claim.integer(0),
                          claim.text(1),
                          static_cast<std::uint32_t>(claim.integer(2)),
                          claim.integer(3),
                          claim.integer(4),
                          claim.text(5),
                          static_cast<int>(claim.integer(6))};
        // SQLite refuses to commit while a writing statement is unfinished, so it is stepped to
        // its end first.
        while (claim.step()) {
        }
        exec("COMMIT");
        return taken;
    } catch (const BoardStoreError&) {
        exec("ROLLBACK");
        throw;
    }
}

// The lease is matched as well as the id, because the run may have expired and been claimed again
// meanwhile. The late worker then changes no row and gets false, and the newer claim is left
// alone.
bool BoardStore::Finish(const Claim& claim, const Verdict& verdict) {
    Statement finish(
        db_,
        "UPDATE runs SET state = ?1, reason = ?2, score = ?3, list = ?4, daily = ?5, game_time = ?6, "
        "worker = NULL, lease = NULL, lease_until = NULL "
        "WHERE id = ?7 AND state = 'verifying' AND lease = ?8");
    finish.bind(1, std::string(verdict.accepted ? "accepted" : "refused"));
    finish.bind(2, verdict.accepted ? std::nullopt : std::optional(verdict.reason));
    finish.bind(3, verdict.score).bind(4, verdict.list);
    // An empty date has to be stored as NULL, or the run would not appear on the all-time board.
    finish.bind(5, verdict.daily.empty() ? std::nullopt : std::optional(verdict.daily));
    finish.real(6, verdict.gameTime).bind(7, claim.id).bind(8, claim.lease).step();
    return sqlite3_changes(db_) == 1;
}

// Clearing the lease also makes a late Finish from the former holder fail. The attempts stay
// counted.
void BoardStore::Requeue(std::optional<std::int64_t> worker) {
    Statement requeue(db_,
                      "UPDATE runs SET state = 'queued', worker = NULL, lease = NULL, lease_until = NULL "
                      "WHERE state = 'verifying' AND (?1 IS NULL OR worker = ?1)");
    // Left unbound, ?1 is NULL and the condition holds for every run being verified.
    if (worker) requeue.bind(1, *worker);
    requeue.step();
}

BoardStore::Counts BoardStore::counts() {
    Statement select(db_, "SELECT state, COUNT(*) FROM runs GROUP BY state");
    // States without runs give no row and keep their 0. Whatever is not one of the three names
    // below is counted as refused.
    Counts counts;
    while (select.step()) {
        const std::string state = select.text(0);
        std::int64_t* count = state == "queued"      ? &counts.queued
                              : state == "verifying" ? &counts.verifying
                              : state == "accepted"  ? &counts.accepted
                                                     : &counts.refused;
        *count = select.integer(1);
    }
    return counts;
}
