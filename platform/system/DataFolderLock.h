#pragma once
#include <filesystem>
#include <stdexcept>

// An exclusive lock on a data folder for the life of the object, so that two copies of the
// game never save over each other's progress. It is an flock(2) on the folder's lock file:
// the system drops it when the process ends, however it ends, so a killed run leaves no
// stale lock behind.
class DataFolderLock {
public:
    static constexpr const char* kFileName = ".lock";

    // Another process holds the folder's lock.
    struct InUse : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    // What stands at the lock file's name is no file to lock (a folder, a symbolic link, a
    // FIFO, ...): a second copy could not be kept out.
    struct Unlockable : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Throws InUse when another process holds the lock, Unlockable when the lock file is no
    // regular file. A folder where the lock file can be neither made nor opened (read-only,
    // and never locked before) is used without the lock, with a log line: nothing can be
    // saved there anyway.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
