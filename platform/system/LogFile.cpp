#include "platform/system/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/system/FileText.h"

LogFile::LogFile(const std::filesystem::path& folder, std::size_t limit)
    : file_(folder / kFileName), older_(folder / kOlderFileName), limit_(limit) {
    if (open() && size_ >= limit_) rotate();
}

LogFile::~LogFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool LogFile::stop(const std::string& why) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    problem_ = "cannot keep the log in " + file_.string() + ": " + why;
    return false;
}

bool LogFile::open() {
    // The kind is checked before the open, as opening a device may act on it, and again on
    // what was opened. Without blocking: a FIFO's open would wait for a reader.
    if (struct stat standing{}; ::lstat(file_.c_str(), &standing) == 0)
        if (const std::error_code why = FileText::NotRegular(standing)) return stop(why.message());
    fd_ = ::open(file_.c_str(),
                 O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd_ < 0) return stop(std::strerror(errno));
    struct stat opened {};
    if (::fstat(fd_, &opened) != 0) return stop(std::strerror(errno));
    if (const std::error_code why = FileText::NotRegular(opened)) return stop(why.message());
    size_ = static_cast<std::size_t>(opened.st_size);
    return true;
}

bool LogFile::rotate() {
    ::close(fd_);
    fd_ = -1;
    // A rename replaces the name's entry, never what a link there leads to.
    if (::rename(file_.c_str(), older_.c_str()) != 0)
        return stop("cannot move it to " + older_.filename().string() + ": " + std::strerror(errno));
    return open();
}

void LogFile::Append(std::string_view line) {
    if (fd_ < 0) return;
    if (size_ > 0 && size_ + line.size() + 1 > limit_ && !rotate()) return;
    std::string text(line);
    text += '\n';
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t n = ::write(fd_, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            stop(n < 0 ? std::strerror(errno) : "nothing was written");
            return;
        }
        written += static_cast<std::size_t>(n);
    }
    size_ += text.size();
}
