#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs/PreferenceJson.h"
#include "platform/prefs/PreferenceLog.h"
#include "platform/system/Threads.h"

// The persistent key-value preference store: typed integer, float and text values by key,
// kept in memory and committed to two log files in a folder (PreferenceLog).
//
// Setters and deletions change memory only; Save commits every value in one record, so the
// stored state is always one that some Save saw: several values set together and then saved
// are kept together or not at all. Save returns once the record's bytes are with the kernel,
// which a kill of the program cannot undo; the sync to the disk follows at once, off the
// calling thread (whose commit wakes the store's sync thread), so a power loss can take the commits
// of that last moment only. With Syncing::OnFlush there is no thread and Flush() syncs.
//
// A failing commit never throws: Save returns false, Problem() says why, the values stay in
// memory, and every later Save writes them all again. The problem is logged when it begins
// and when saving works again.
//
// A get of a missing key, or of a key that holds a value of another type, returns the
// given default (an integer is not read as a float, a number is not read as text).
//
// Logs that hold no whole record (zeros only, say) are moved aside ("<log>.damaged-<time>",
// DamagedFile) with an error line, and the store starts empty (damagedAtLoad()). A former
// "preferences.json" in the folder is taken over once: read (refused beyond kMaxJsonBytes or
// when not a regular file), committed, and removed; an entry of it that cannot be read, or
// that would leave a commit less than half of its record for the game's own values (the
// largest first), is left out with a log line and the file is then kept as a damaged copy,
// and a file that cannot be read at all is moved aside.
//
// When one log file cannot be used (PreferenceLog::Notice) the store keeps its commits in the
// other and logs a warning once; saving works on.
// Main thread only.
class PreferenceStore {
public:
    using Syncing = PreferenceLog::Syncing;
    enum class Type { Int, Float, String };

    static constexpr const char* kJsonFile = "preferences.json";
    static constexpr const char* kLogStem = "preferences";
    static constexpr std::size_t kMaxJsonBytes = 1024 * 1024;
    // Where the platform has threads, the sync runs on one.
    static constexpr Syncing kDefaultSyncing = kThreadsAvailable ? Syncing::Background : Syncing::OnFlush;

    // Loads the store of the folder. Throws std::runtime_error only when damaged logs cannot
    // be moved aside.
    explicit PreferenceStore(std::filesystem::path directory, Syncing syncing = kDefaultSyncing);
    // Syncs what was committed.
    ~PreferenceStore();

    // The process-wide store in the data directory, created at first use.
    static PreferenceStore& shared();
    // Syncs and forgets the shared store (its unsaved changes included), so that the next
    // shared() resolves the data directory again. For tests that switch data directories.
    static void resetShared();

    bool HasKey(const std::string& key) const;
    // Every key that holds a value, in ascending order.
    std::vector<std::string> Keys() const;
    std::optional<Type> TypeOf(const std::string& key) const;
    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    // Keys and texts must be UTF-8 (the JSON form holds nothing else): others throw
    // std::invalid_argument.
    void SetInt(const std::string& key, std::int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Commits every value; true when the commit is with the kernel. Never throws.
    bool Save();
    // Waits until every commit is on the disk; true when it is. With Syncing::OnFlush this is
    // the call that syncs, so such a platform calls it often (at each pause, say).
    bool Flush();
    // Why saving fails, for the player to see; nothing while it works.
    std::optional<std::string> Problem() const;
    // The stored data was damaged and set aside at load (logs without a whole record, a
    // former file that cannot be read), so the store started empty: a first launch that the
    // player did not choose.
    bool damagedAtLoad() const { return damagedAtLoad_; }

    // Commits and syncs that failed since the store was opened, and the last one's reason:
    // what a run reports at its end.
    std::uint64_t failures() const { return log_.failures(); }
    std::optional<std::string> lastFailure() const { return log_.lastFailure(); }

    // The values in the JSON form of PreferenceJson.
    std::string ToJson() const;

    const std::filesystem::path& directory() const { return directory_; }
    // Commits made by this store, and how many of them are known to be on the disk.
    std::uint64_t commits() const { return log_.appended(); }
    std::uint64_t syncedCommits() const { return log_.synced(); }

private:
    void load();
    void takeOverJson();
    void dropWhatCannotBeCommitted(PreferenceJson::Parsed& parsed);
    void moveLogsAside(const std::string& reason);
    std::string encode() const;
    template <typename T>
    T get(const std::string& key, const T& defaultValue) const;

    std::filesystem::path directory_;
    PreferenceValues values_;
    PreferenceLog log_;
    // The problem last logged, so that each is logged once.
    mutable std::optional<std::string> reported_;
    mutable std::optional<std::string> reportedNotice_;
    bool damagedAtLoad_ = false;
};
