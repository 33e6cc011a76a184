#pragma once
#include <cstddef>
#include <string>

// Reads a file descriptor line by line as the lines arrive, each at most `maxLine` bytes,
// so that no line can fill the memory. On a pipe or a terminal it waits for input, but not
// past a stop signal (StopSignals). A read that fails throws std::system_error.
class LineReader {
public:
    enum class Status {
        Line,     // `line` holds the next line, without its end of line
        End,      // no more lines
        TooLong,  // the next line is longer than maxLine; reading stops there
        Stopped,  // a stop signal came while waiting for input
    };
    LineReader(int fd, std::size_t maxLine) : fd_(fd), maxLine_(maxLine) {}

    Status Next(std::string& line);
    // Whether the line last read ended with an end of line (the last line of a file that was
    // cut may not).
    bool lineComplete() const { return complete_; }

private:
    bool fill();  // false at the end of the input or on a stop signal

    int fd_;
    std::size_t maxLine_;
    std::string buffer_;
    std::size_t start_ = 0;  // where the unread part of buffer_ begins
    bool end_ = false;
    bool complete_ = true;
};
