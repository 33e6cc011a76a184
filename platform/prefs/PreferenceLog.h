#pragma once
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The preference store's files: two logs of whole-state records, used in turn. A commit is
// one record holding every value, written with a single pwrite at the end of the current
// log, so it is with the kernel (and survives a kill of the program) when Append returns.
// Reading takes the newest whole record of either log; a record cut short or damaged fails
// its checksum and is passed over, and reading goes on at the next record's start. The sync
// to the disk happens later: on a thread of the log's own, which each commit wakes and which
// otherwise sleeps (Syncing::Background), or when Flush is called (Syncing::OnFlush, for
// platforms without threads). A record is written after a sync only at the next 4 KiB boundary, and never
// over the sectors of the newest synced record, so the disk never rewrites the state it holds. When the
// current log passes kRotateAt, commits go on in the other one, which the sync thread has emptied once the
// current log held a synced record.
//
// The files are checked before each sync, before the other log is emptied or used, and when
// the log closes (checkFiles): a log removed or replaced at its name (a sync tool's copy and rename, say)
// is opened again at the name, and the newest record is written there anew. A log that
// cannot be used (not a regular file, not writable, or the same file as the other one) is
// left alone; the store then keeps its commits in the other log alone (Notice() says so),
// writing it again from its start once it passes kRotateAt. A record that would touch the
// newest synced record there goes to the log's end instead, so the log outgrows kRotateAt
// only by the commits between two syncs.
//
// Failures never throw: Append and the syncs record the problem (Problem()), and a later
// commit that reaches the disk clears it. Append runs on one thread (the game's) only.
class PreferenceLog {
public:
    enum class Syncing { Background, OnFlush };

    static constexpr std::size_t kRotateAt = 256 * 1024;
    // Far beyond a log's size in use: a larger file is not one of ours.
    static constexpr std::size_t kMaxLogBytes = 64 * 1024 * 1024;
    static constexpr std::size_t kMaxRecordBytes = 1024 * 1024;

    // The two logs of directory/stem: "<stem>-1.log" and "<stem>-2.log".
    PreferenceLog(const std::filesystem::path& directory, const std::string& stem, Syncing syncing);
    // Syncs what was committed and stops the sync thread.
    ~PreferenceLog();
    PreferenceLog(const PreferenceLog&) = delete;
    PreferenceLog& operator=(const PreferenceLog&) = delete;

    struct Loaded {
        // The newest whole record's payload; nothing when neither log holds one.
        std::optional<std::string> payload;
        // Logs that hold bytes but no whole record: not logs of this store, or damaged.
        std::vector<std::filesystem::path> damaged;
    };
    // Opens the logs (creating them) and reads them. A log that cannot be written (a
    // read-only folder or file) is read, and the commits go to the other log, or, when neither
    // can be written, every Append fails with the reason; a file at a log's place that is not
    // a regular file, or a log that is a link of the other, is neither read nor written.
    Loaded Open();
    // Moves the logs that hold bytes aside (DamagedFile) and starts again with empty ones;
    // returns where they went. Throws std::runtime_error when a log cannot be moved.
    std::vector<std::filesystem::path> MoveAside();

    // Writes one record; true when its bytes are with the kernel. On failure Problem()
    // says why and the next Append writes at the same place again.
    bool Append(std::string_view payload);
    // Waits until every appended record is on the disk (or the sync failed); true when it is.
    bool Flush();

    // Why the last commit or sync failed; nothing once a later one has succeeded.
    std::optional<std::string> Problem() const;
    // Why one log cannot be used while the other one keeps the commits; nothing while both
    // can be used, or neither (then every Append fails, with the reason).
    std::optional<std::string> Notice() const;
    // How many commits or syncs failed since the log was opened, and the last one's reason.
    std::uint64_t failures() const;
    std::optional<std::string> lastFailure() const;
    // Records appended by this log, and how many of them are known to be on the disk.
    std::uint64_t appended() const { return appended_.load(); }
    std::uint64_t synced() const { return synced_.load(); }

    std::filesystem::path path(int log) const;

private:
    struct File {
        int fd = -1;
        bool writable = false;
        dev_t device = 0;
        ino_t inode = 0;
        // Why the log cannot be written; empty when it can.
        std::string unusable;
    };
    // Where a record lies: in which log, and its bytes' offsets.
    struct Span {
        int log = -1;
        std::uint64_t start = 0;
        std::uint64_t end = 0;
    };

    std::unique_lock<std::mutex> gameLock() const;
    File openLog(int log);
    void openFiles();
    void closeFiles();
    bool atItsName(int log) const;
    // The one place the files are checked; false when the sync thread is using them (then
    // the caller tries again later).
    bool checkFiles();
    void writeAnew();
    void turn();
    bool overlapsKept(std::uint64_t at, std::size_t size) const;
    bool writeRecord(const std::string& record);
    void updateNotice();
    void wakeSyncer();
    void syncLoop();
    // One sync of the current log and, when due, the emptying of the other one.
    void syncOnce();
    void fail(std::string problem, std::uint64_t commit);

    std::filesystem::path directory_;
    std::string stem_;
    Syncing syncing_;

    mutable std::mutex mutex_;
    File files_[2];
    int current_ = 0;
    std::uint64_t offset_ = 0;
    // Where the current log's bytes end.
    std::uint64_t end_ = 0;
    bool spareReady_ = false;
    // The first commit in the current log: the other log may be emptied once it is synced.
    bool currentHasCommit_ = false;
    std::uint64_t currentFirst_ = 0;
    // The newest record's bytes, which a log replaced at its name gets anew, and where it lies.
    std::string lastRecord_;
    Span lastSpan_;
    // The newest record known to be on the disk, which no write may touch.
    Span syncedSpan_;
    // The newest record is not on the disk at a log's name: written anew and not yet synced,
    // or in a file that is gone.
    bool anewUnsynced_ = false;
    // The sync thread is using the files without the lock: none may be closed or replaced.
    bool syncerBusy_ = false;
    std::uint64_t syncStarts_ = 0;
    std::uint64_t syncStartsSeen_ = 0;
    bool directoryUnsynced_ = false;
    std::optional<std::string> problem_;
    std::uint64_t problemCommit_ = 0;
    std::uint64_t failures_ = 0;
    std::optional<std::string> lastFailure_;
    std::optional<std::string> notice_;

    // The sequence number of the newest record found at Open; commit n is numbered firstSeq_ + n.
    std::uint64_t firstSeq_ = 0;
    std::atomic<std::uint64_t> appended_{0};
    std::atomic<std::uint64_t> synced_{0};

    std::mutex wakeMutex_;
    std::condition_variable wake_;
    std::condition_variable syncDone_;
    bool stop_ = false;
    // A commit or a flush waits for the sync thread.
    bool syncWanted_ = false;
    std::thread syncer_;
};
