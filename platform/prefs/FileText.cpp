/*
 * Reads a whole file into a string through POSIX calls, in blocks of up to 65536 bytes, retrying
 * interrupted reads and throwing std::system_error when opening or reading fails.
 */
#include "platform/prefs/FileText.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

std::string FileText::Read(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + file.string());
    std::string bytes;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first, because close() may change errno.
            const int error = errno;
            ::close(fd);
            throw std::system_error(error, std::generic_category(), "cannot read " + file.string());
        }
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}
