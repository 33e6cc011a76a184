#include "platform/system/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace {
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
}  // namespace

void AtomicFile::Write(const std::filesystem::path& target, std::string_view bytes) {
    const auto dir = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) fail("cannot create a temporary file for", target);
    const std::filesystem::path tmp = tmpl;
    try {
        writeAll(fd, bytes, tmp);
        if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0) fail("cannot flush", tmp);
        if (::close(fd) != 0) {
            fd = -1;
            fail("cannot close", tmp);
        }
        fd = -1;
        if (::rename(tmp.c_str(), target.c_str()) != 0) fail("cannot replace", target);
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        throw;
    }
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}
