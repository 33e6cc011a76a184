#include "platform/system/FileText.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {
// The file's bytes; std::nullopt for a missing file only when absentWhenMissing.
std::optional<std::string> readWhole(const std::filesystem::path& file, bool absentWhenMissing) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (absentWhenMissing && (error == ENOENT || error == ENOTDIR)) return std::nullopt;
        throw std::system_error(error, std::generic_category(), "cannot open " + file.string());
    }
    std::string bytes;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            throw std::system_error(error, std::generic_category(), "cannot read " + file.string());
        }
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}
}  // namespace

std::string FileText::Read(const std::filesystem::path& file) {
    return *readWhole(file, false);
}

std::optional<std::string> FileText::ReadIfExists(const std::filesystem::path& file) {
    return readWhole(file, true);
}
