#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

// A store that cannot be opened or used: a damaged or foreign file, a migration that fails.
class BoardStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Everything the board keeps: players, submitted runs, the verifiers' queue and the boards
// read from the accepted runs. One SQLite file in WAL mode; every statement binds its values.
// The server and each verifier open their own.
class BoardStore {
public:
    // Opens (creating when absent) and checks the file; a file SQLite cannot read, or one whose
    // quick check fails, is a BoardStoreError naming it.
    explicit BoardStore(const std::filesystem::path& file);
    ~BoardStore();
    BoardStore(const BoardStore&) = delete;
    BoardStore& operator=(const BoardStore&) = delete;

    // Applies the folder's `*.sql` files not yet applied, in the order of their names, each in
    // a transaction of its own.
    void Migrate(const std::filesystem::path& folder);

    struct Player {
        std::string id;
        std::string secretHash;  // SHA-256 of the secret, as bytes
        std::string name;
    };
    std::optional<Player> player(const std::string& id);
    void PutPlayer(const Player& player, std::int64_t now);

    struct Submission {
        std::string player;
        std::string ticket;  // the ticket's tag
        std::uint32_t seed = 0;
        std::int64_t issued = 0;     // ms since the epoch
        std::int64_t submitted = 0;  // ms since the epoch
        std::string replay;          // gzipped
    };
    // The new run's id, or none when the ticket was used before.
    std::optional<std::int64_t> AddRun(const Submission& submission);

    struct Status {
        std::string state;  // "queued", "verifying", "accepted", "refused"
        std::string reason;
        std::int64_t score = 0;
        std::string list;
        std::string daily;
        std::int64_t rank = 0;  // on its board's list, once accepted
    };
    std::optional<Status> status(std::int64_t run);

    struct Entry {
        std::int64_t rank = 0;
        std::string player;
        std::string name;
        std::int64_t score = 0;
    };
    struct BoardQuery {
        std::optional<std::string> daily;  // the daily board of that date; none for all time
        std::string list = "plain";
        std::optional<std::string> around;  // a player to centre on
        int limit = 100;
    };
    std::vector<Entry> board(const BoardQuery& query);

    struct Claim {
        std::int64_t id = 0;
        std::string lease;
        std::uint32_t seed = 0;
        std::int64_t issued = 0;
        std::int64_t submitted = 0;
        std::string replay;
        int attempts = 0;
    };
    // Takes the oldest queued run, or one whose lease ran out, for `worker` until now + lease.
    std::optional<Claim> ClaimRun(std::int64_t worker, std::int64_t now, std::int64_t leaseMs);

    struct Verdict {
        bool accepted = false;
        std::string reason;
        std::int64_t score = 0;
        std::string list;
        std::string daily;
        double gameTime = 0;
    };
    // Records the verdict while the claim still holds its lease: false when it lost it.
    bool Finish(const Claim& claim, const Verdict& verdict);
    // Puts back in the queue the runs a worker held (all of them when none is named).
    void Requeue(std::optional<std::int64_t> worker);

    struct Counts {
        std::int64_t queued = 0, verifying = 0, accepted = 0, refused = 0;
    };
    Counts counts();

private:
    void exec(const char* sql);
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
};
