/*
 * Opens the lock file in the data folder and asks for its flock without waiting; the descriptor
 * kept in fd_ carries the lock, and closing it gives the lock up. A lock held elsewhere stops the
 * caller with InUse, while another failure to open or lock is logged and leaves the object without
 * it.
 */
#include "platform/system/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/system/PlatformLog.h"

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kFileName;
    // Close-on-exec: a launched browser must not keep the folder locked after the game ends.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // flock needs no write access, so a lock file that can only be read still serves.
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        PlatformLog::Info("cannot lock the data folder " + folder.string() + " (" + std::strerror(errno) +
                          "): playing without the lock");
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may change errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            throw InUse("the data folder " + folder.string() +
                        " is in use by another copy of the game; close it first, or give this one another "
                        "folder with --data-dir");
        PlatformLog::Info("cannot lock the data folder " + folder.string() + " (" + std::strerror(error) +
                          "): playing without the lock");
        return;
    }
    fd_ = fd;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}
