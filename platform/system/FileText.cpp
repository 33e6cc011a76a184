/*
 * Turns a path into a file's whole text or an open descriptor, refusing whatever is not a regular
 * file. Reads go through readWhole, which gets its descriptor from openRegular and checks the size
 * limit before and during the read; Open hands the descriptor straight to a Handle. Refusals leave
 * as std::system_error: the two categories here carry the kind of file or the limit in the code's
 * integer and turn it into words, while failed system calls keep their errno in the generic
 * category.
 */
#include "platform/system/FileText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {
// Why a file that is there cannot be read as one: the kind of file it is.
enum class Kind { Directory = 1, Fifo, Device, Socket, Other, SymbolicLink };

Kind kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return Kind::Directory;
    if (S_ISFIFO(mode)) return Kind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return Kind::Device;
    if (S_ISSOCK(mode)) return Kind::Socket;
    if (S_ISLNK(mode)) return Kind::SymbolicLink;
    return Kind::Other;
}

std::string kindName(Kind kind) {
    switch (kind) {
        case Kind::Directory:
            return "a directory";
        case Kind::Fifo:
            return "a FIFO (named pipe)";
        case Kind::Device:
            return "a device";
        case Kind::Socket:
            return "a socket";
        case Kind::SymbolicLink:
            return "a symbolic link";
        case Kind::Other:
            break;
    }
    return "an unknown kind of file";
}

class NotRegularCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "not a regular file"; }
    std::string message(int kind) const override {
        const auto what = static_cast<Kind>(kind);
        // Other is worded apart, since kindName would only call it "an unknown kind of file".
        if (what == Kind::Other) return "it is not a regular file";
        return "it is " + kindName(what) +
               (what == Kind::Directory ? ", not a file" : ", not a regular file");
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

const NotRegularCategory g_notRegular;
const TooLargeCategory g_tooLarge;

[[noreturn]] void refuse(std::error_code code, const std::filesystem::path& file) {
    throw std::system_error(code, "cannot read " + file.string());
}

// The limit travels as whole KiB in the code's int: 65536 bytes give (65536 + 1023) / 1024 = 64,
// which the category's message turns back into "64 KiB".
[[noreturn]] void tooLarge(std::size_t limit, const std::filesystem::path& file) {
    refuse({static_cast<int>((limit + 1023) / 1024), g_tooLarge}, file);
}

void requireRegular(const struct stat& info, const std::filesystem::path& file) {
    if (const std::error_code why = FileText::NotRegular(info)) refuse(why, file);
}

// The open file, or -1 for a missing one when absentWhenMissing. The kind is checked
// before the open (opening a device may act on it) and again on what was opened.
int openRegular(const std::filesystem::path& file, bool absentWhenMissing) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        const int error = errno;
        if (absentWhenMissing && (error == ENOENT || error == ENOTDIR)) return -1;
        refuse({error, std::generic_category()}, file);
    }
    requireRegular(info, file);
    // The path may have come to name something else since the stat. Without O_NONBLOCK a FIFO put
    // there would hold the open until a writer came, and O_NOCTTY keeps a terminal from becoming
    // the process's controlling one.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // A file removed between the stat and the open counts as missing too, just as if the stat
        // had not found it.
        if (absentWhenMissing && (error == ENOENT || error == ENOTDIR)) return -1;
        refuse({error, std::generic_category()}, file);
    }
    try {
        if (::fstat(fd, &info) != 0) refuse({errno, std::generic_category()}, file);
        requireRegular(info, file);
    } catch (...) {
        ::close(fd);
        // No Handle owns the descriptor yet, so it is closed by hand before the refusal goes on.
        throw;
    }
    return fd;
}

std::optional<std::string> readWhole(const std::filesystem::path& file, std::size_t limit,
                                     bool absentWhenMissing) {
    const int fd = openRegular(file, absentWhenMissing);
    if (fd < 0) return std::nullopt;
    // From here the descriptor is closed on each way out, including the throws below.
    const FileText::Handle handle(fd);
    struct stat info {};
    // A file already over the limit is refused before a byte is read or memory reserved for it.
    if (::fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_size) > limit) tooLarge(limit, file);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // A signal that interrupts the read before any data came is no failure; the read is
            // tried again.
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
    // The dereference relies on the false: readWhole then throws for a missing file and never
    // returns nullopt.
    return *readWhole(file, limit, false);
}

std::optional<std::string> FileText::ReadIfExists(const std::filesystem::path& file, std::size_t limit) {
    return readWhole(file, limit, true);
}

FileText::Handle FileText::Open(const std::filesystem::path& file) {
    return Handle(openRegular(file, false));
}

std::string FileText::KindName(const struct stat& info) {
    return S_ISREG(info.st_mode) ? "a regular file" : kindName(kindOf(info.st_mode));
}

std::error_code FileText::NotRegular(const struct stat& info) {
    if (S_ISREG(info.st_mode)) return {};
    // The kinds are numbered from 1 because an error code of 0 tests as no error, and callers
    // decide by that test.
    return {static_cast<int>(kindOf(info.st_mode)), g_notRegular};
}

std::string FileText::SizeText(std::size_t bytes) {
    constexpr std::size_t kKiB = 1024, kMiB = kKiB * 1024;
    // A larger unit is used only when it divides evenly, so no size is rounded: 1572864 bytes read
    // "1536 KiB" and 1500 stay "1500 bytes".
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}
