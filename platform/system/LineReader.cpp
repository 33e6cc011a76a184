/*
 * Splits what a descriptor delivers into lines. Next searches the unread part of the buffer and
 * calls fill for more until a newline, the length limit, the end of input or a stop signal settles
 * the result.
 */
#include "platform/system/LineReader.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/system/StopSignals.h"

LineReader::Status LineReader::Next(std::string& line) {
    std::size_t searched = 0;  // of the unread part, which fill() moves to the front
    for (;;) {
        const std::size_t newline = buffer_.find('\n', start_ + searched);
        if (newline != std::string::npos) {
            // start_ stays put, so a further call reports TooLong again.
            if (newline - start_ > maxLine_) return Status::TooLong;
            line.assign(buffer_, start_, newline - start_);
            start_ = newline + 1;
            complete_ = true;
            return Status::Line;
        }
        if (buffer_.size() - start_ > maxLine_) return Status::TooLong;
        // These bytes hold no newline, so the next search skips them.
        searched = buffer_.size() - start_;
        if (!fill()) {
            // Complete lines in the buffer were returned before this; a partial one stays there.
            if (StopSignals::receivedSignal() && !end_) return Status::Stopped;
            if (start_ == buffer_.size()) return Status::End;
            line.assign(buffer_, start_);
            start_ = buffer_.size();
            complete_ = false;
            return Status::Line;
        }
    }
}

bool LineReader::fill() {
    if (end_) return false;
    // Drops the lines already returned, so the buffer does not grow with the whole input.
    buffer_.erase(0, start_);
    start_ = 0;
    char chunk[65536];
    for (;;) {
        if (!StopSignals::WaitReadable(fd_)) return false;
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(n));
            return true;
        }
        if (n == 0) {
            end_ = true;
            return false;
        }
        if (errno != EINTR && errno != EAGAIN)
            throw std::system_error(errno, std::generic_category(), "read");
    }
}
