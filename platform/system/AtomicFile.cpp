#include "platform/system/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "platform/system/FileText.h"

// A temporary file is named ".NAME.XXXXXX" beside its target NAME, the six characters being
// mkstemp's letters and digits. Its writer holds an exclusive lock on it from its creation
// until the rename is done; the kernel drops the lock when the writer dies, so a temporary
// that can be locked was left by a writer that will never finish it.

namespace {
constexpr std::size_t kRandomPart = 6;
constexpr int kMaxLinks = 40;  // as many as the kernel follows in one path

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

void writeAll(int fd, std::string_view bytes, const std::filesystem::path& path) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write", path);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

std::filesystem::path directoryOf(const std::filesystem::path& target) {
    return target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
}

std::string temporaryPrefix(const std::filesystem::path& target) {
    return '.' + target.filename().string() + '.';
}

bool isTemporaryName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kRandomPart || !name.starts_with(prefix)) return false;
    return std::all_of(name.end() - kRandomPart, name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// Removes the file when nobody holds its lock and it is still the file at that name.
bool removeIfAbandoned(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool removed = false;
    struct stat opened {};
    struct stat named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::lstat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
        removed = ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

// A new temporary file, locked. A cleaner that looked at it between its creation and the
// lock may have taken it for abandoned and removed it: then it is made again.
int createLockedTemporary(const std::filesystem::path& target, std::filesystem::path& tmp) {
    for (int attempt = 0;; ++attempt) {
        std::string tmpl =
            (directoryOf(target) / (temporaryPrefix(target) + std::string(kRandomPart, 'X'))).string();
        const int fd = ::mkstemp(tmpl.data());
        if (fd < 0) fail("cannot create a temporary file for", target);
        tmp = tmpl;
        struct stat st {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        const int error = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        if (attempt == 3) {
            errno = error;
            fail("cannot lock a temporary file for", target);
        }
    }
}
}  // namespace

std::size_t AtomicFile::RemoveStaleTemporaries(const std::filesystem::path& target) {
    const std::string prefix = temporaryPrefix(target);
    std::vector<std::filesystem::path> candidates;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(directoryOf(target), ec), end; !ec && it != end;
         it.increment(ec))
        if (isTemporaryName(it->path().filename().string(), prefix)) candidates.push_back(it->path());
    return static_cast<std::size_t>(std::count_if(candidates.begin(), candidates.end(), removeIfAbandoned));
}

std::filesystem::path AtomicFile::ResolveTarget(const std::filesystem::path& path) {
    std::filesystem::path target = path;
    for (int hops = 0;; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(target, ec)) return target;
        if (hops == kMaxLinks) {
            errno = ELOOP;
            fail("cannot write", path);
        }
        const std::filesystem::path link = std::filesystem::read_symlink(target, ec);
        if (ec) throw std::system_error(ec, "cannot write " + path.string());
        // Relative to the link's folder as named: the kernel resolves the rest of the path.
        target = link.is_absolute() ? link : directoryOf(target) / link;
    }
}

void AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes) {
    // A symlink stays: its target is the file replaced, when there is none or a regular one.
    const std::filesystem::path target = ResolveTarget(path);
    struct stat standing {};
    if (::lstat(target.c_str(), &standing) == 0) {
        if (const std::error_code why = FileText::NotRegular(standing))
            throw std::system_error(why, "cannot write " + target.string());
    }
    RemoveStaleTemporaries(target);
    std::filesystem::path tmp;
    int fd = createLockedTemporary(target, tmp);
    try {
        writeAll(fd, bytes, tmp);
        if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0) fail("cannot flush", tmp);
        // Renamed while still open, so the lock covers it until it is the target.
        if (::rename(tmp.c_str(), target.c_str()) != 0) fail("cannot replace", target);
    } catch (...) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw;
    }
    // The bytes are on disk since the fsync; closing only lets go of the lock.
    ::close(fd);
    int dfd = ::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}
