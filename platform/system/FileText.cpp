#include "platform/system/FileText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace {
struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }
};

std::string sizeText(std::size_t bytes) {
    if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
    if (bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// The file's bytes; std::nullopt for a missing file only when absentWhenMissing.
std::optional<std::string> readWhole(const std::filesystem::path& file, std::size_t maxBytes,
                                     bool absentWhenMissing) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (absentWhenMissing && (error == ENOENT || error == ENOTDIR)) return std::nullopt;
        throw std::system_error(error, std::generic_category(), "cannot open " + file.string());
    }
    const Descriptor guard{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot read " + file.string());
    if (!S_ISREG(st.st_mode))
        throw std::system_error(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, std::generic_category(),
                                file.string() + " is not a regular file");
    const auto tooLarge = [&] {
        return std::runtime_error(file.string() + " is larger than " + sizeText(maxBytes));
    };
    if (static_cast<std::size_t>(st.st_size) > maxBytes) throw tooLarge();
    std::string bytes;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "cannot read " + file.string());
        }
        // The file may grow while it is read.
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) throw tooLarge();
        bytes.append(buf, static_cast<size_t>(n));
    }
    return bytes;
}
}  // namespace

std::string FileText::Read(const std::filesystem::path& file, std::size_t maxBytes) {
    return *readWhole(file, maxBytes, false);
}

std::optional<std::string> FileText::ReadIfExists(const std::filesystem::path& file, std::size_t maxBytes) {
    return readWhole(file, maxBytes, true);
}
