/*
 * Opens regular files only and reads them whole up to a limit. Read, ReadIfExists and Open all go
 * through openRegular, which checks the kind of file and turns failures into std::system_error;
 * readWhole then adds the size limit. Two error categories carry the reasons that errno has no
 * code for, so that they reach the caller as the same exception type as a failed system call.
 */
#include "platform/system/FileText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {
// Why a file that is there cannot be read as one: the kind of file it is.
enum class NotRegular { Directory = 1, Fifo, Device, Socket, Other };

// The error value is a NotRegular cast to int; message casts it back to choose the words.
class NotRegularCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "not a regular file"; }
    std::string message(int kind) const override {
        switch (static_cast<NotRegular>(kind)) {
            case NotRegular::Directory:
                return "it is a directory, not a file";
            case NotRegular::Fifo:
                return "it is a FIFO (named pipe), not a regular file";
            case NotRegular::Device:
                return "it is a device, not a regular file";
            case NotRegular::Socket:
                return "it is a socket, not a regular file";
            case NotRegular::Other:
                break;
        }
        return "it is not a regular file";
    }
};

// The code's value is the limit in KiB, rounded up.
class TooLargeCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "file too large"; }
    std::string message(int kib) const override {
        return "it is larger than " + FileText::SizeText(static_cast<std::size_t>(kib) * 1024);
    }
};

// An error_code holds a pointer to its category, and categories compare by address, so there is
// one lasting object of each.
const NotRegularCategory g_notRegular;
const TooLargeCategory g_tooLarge;

[[noreturn]] void refuse(std::error_code code, const std::filesystem::path& file) {
    throw std::system_error(code, "cannot read " + file.string());
}

[[noreturn]] void tooLarge(std::size_t limit, const std::filesystem::path& file) {
    // Rounded up to whole KiB: a limit of 65536 gives (65536 + 1023) / 1024 = 64, which message
    // turns back into "64 KiB".
    refuse({static_cast<int>((limit + 1023) / 1024), g_tooLarge}, file);
}

void requireRegular(const struct stat& info, const std::filesystem::path& file) {
    if (S_ISREG(info.st_mode)) return;
    NotRegular kind = NotRegular::Other;
    if (S_ISDIR(info.st_mode))
        kind = NotRegular::Directory;
    else if (S_ISFIFO(info.st_mode))
        kind = NotRegular::Fifo;
    else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        kind = NotRegular::Device;
    else if (S_ISSOCK(info.st_mode))
        kind = NotRegular::Socket;
    // The kinds start at 1 because an error_code with value 0 means success.
    refuse({static_cast<int>(kind), g_notRegular}, file);
}

// The open file, or -1 for a missing one when absentWhenMissing. The kind is checked
// before the open (opening a device may act on it) and again on what was opened.
int openRegular(const std::filesystem::path& file, bool absentWhenMissing) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        const int error = errno;
        // ENOTDIR means that a part of the path is not a folder, so the file cannot exist either.
        if (absentWhenMissing && (error == ENOENT || error == ENOTDIR)) return -1;
        refuse({error, std::generic_category()}, file);
    }
    requireRegular(info, file);
    // O_NONBLOCK keeps the open from hanging if a FIFO took the file's place after the stat;
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // The file may have gone since the stat.
        if (absentWhenMissing && (error == ENOENT || error == ENOTDIR)) return -1;
        refuse({error, std::generic_category()}, file);
    }
    try {
        if (::fstat(fd, &info) != 0) refuse({errno, std::generic_category()}, file);
        requireRegular(info, file);
    } catch (...) {
        ::close(fd);
        throw;
    }
    return fd;
}

std::optional<std::string> readWhole(const std::filesystem::path& file, std::size_t limit,
                                     bool absentWhenMissing) {
    const int fd = openRegular(file, absentWhenMissing);
    if (fd < 0) return std::nullopt;
    // Closes the descriptor on every way out, the throws below included.
    const FileText::Handle handle(fd);
    struct stat info {};
    // Refuses a file known to be too large before reading any of it; exactly limit bytes are still
    // allowed.
    if (::fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_size) > limit) tooLarge(limit, file);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            refuse({errno, std::generic_category()}, file);
        }
        // A file that grows while it is read stops at its limit too.
        if (bytes.size() + static_cast<std::size_t>(n) > limit) tooLarge(limit, file);
        bytes.append(buf, static_cast<size_t>(n));
    }
    return bytes;
}
}  // namespace

FileText::Handle::~Handle() {
    if (fd_ >= 0) ::close(fd_);
}

std::string FileText::Read(const std::filesystem::path& file, std::size_t limit) {
    // Without absentWhenMissing a missing file throws, so the optional holds a value here.
    return *readWhole(file, limit, false);
}

std::optional<std::string> FileText::ReadIfExists(const std::filesystem::path& file, std::size_t limit) {
    return readWhole(file, limit, true);
}

FileText::Handle FileText::Open(const std::filesystem::path& file) {
    return Handle(openRegular(file, false));
}

std::string FileText::SizeText(std::size_t bytes) {
    constexpr std::size_t kKiB = 1024, kMiB = kKiB * 1024;
    // A larger unit is used only when it divides evenly: 65536 is "64 KiB", but 1536 is "1536
    // bytes".
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}
