#include "platform/system/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/system/FileText.h"
#include "platform/system/PlatformLog.h"

namespace {
// What the refusals tell the player to do instead.
constexpr const char* kAnotherFolder = "give this one another folder with --data-dir";
}  // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kFileName;
    // Nothing but a regular file is opened: a link, a folder or a FIFO there would turn the
    // lock off or act on what it leads to.
    if (struct stat standing{}; ::lstat(file.c_str(), &standing) == 0 && !S_ISREG(standing.st_mode))
        throw Unlockable("the data folder " + folder.string() +
                         " cannot be locked against another copy of the game: its " + kFileName + " is " +
                         FileText::KindName(standing) + ", not a regular file; remove it, or " +
                         kAnotherFolder);
    // Close-on-exec: a launched browser must not keep the folder locked after the game ends.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        PlatformLog::Info("cannot lock the data folder " + folder.string() + " (" + std::strerror(errno) +
                          "): playing without the lock");
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            throw InUse("the data folder " + folder.string() +
                        " is in use by another copy of the game; close it first, or " + kAnotherFolder);
        PlatformLog::Info("cannot lock the data folder " + folder.string() + " (" + std::strerror(error) +
                          "): playing without the lock");
        return;
    }
    fd_ = fd;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}
