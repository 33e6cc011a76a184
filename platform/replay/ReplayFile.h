#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/replay/ReplayFormat.h"
#include "platform/system/FileText.h"
#include "platform/system/LineReader.h"

// A replay file, read line by line as it plays, so that its size does not fill the memory.
// A file that is no replay, larger than kMaxSize, has a damaged header or comes from a
// newer format, and one whose lines are damaged, out of order or disagree with its end, is
// a ReplayError with a message for the player: a field of a line that is wrong reads
// `FILE is damaged: line N: "f" must be a whole number from 0 to 1099511627776` (the
// header's: `FILE is not a readable replay: line 1: ...`). The header is read at once;
// damage further on shows when the reader gets there. Only a file that stops early, as a
// run that was stopped or died leaves it (without its end line, its last line perhaps cut
// short), ends without an error, provided that it gets to its first digest: `cutAt` says
// where and why. The file must be a regular one (FileText::Open); lines are read within a
// length limit.
class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ReplayFile {
public:
    static constexpr std::uintmax_t kMaxSize = std::uintmax_t{64} << 20;
    // What the program knows better than the reader: each throws std::invalid_argument
    // saying what is wrong with a recorded action (`act`) or with the recorded preferences.
    struct Checks {
        std::function<void(const std::string&)> action;
        std::function<void(const std::string&)> prefs;
        std::optional<int> simulation;  // the only simulation version accepted, when set
    };

    // Opens the file and reads its header.
    explicit ReplayFile(const std::filesystem::path& file, Checks checks = {});

    const replay::Header& header() const { return header_; }

    // A line after the header, checked: a frame's input and clock readings, a digest, or
    // the end with the run's result.
    struct Entry {
        enum class Kind { Frame, Digest, End };
        Kind kind = Kind::Frame;
        long frame = 0;
        replay::Frame input;    // Frame
        replay::Digest digest;  // Digest; End: the result
    };
    // The next line in the file's order, the end line last; nothing once the file is read
    // (with cutAt set when it has no end line).
    std::optional<Entry> Next();
    // The last frame the lines read so far cover.
    long lastFrame() const { return lastFrame_; }
    const std::optional<std::string>& cutAt() const { return cutAt_; }

private:
    enum class Read { Line, Cut, End };
    Read nextLine();
    [[noreturn]] void fail(const std::string& what) const;
    void ordered(long frame, int part);
    void digestsUpTo(long frame) const;
    void cut(const std::string& why);
    Entry entry(const std::string& text);

    std::filesystem::path path_;
    Checks checks_;
    FileText::Handle file_;
    LineReader lines_;
    std::uintmax_t bytesRead_ = 0;
    replay::Header header_;
    std::string text_;
    long number_ = 0;  // of the line last read
    long lastPlace_ = -1;
    long lastFrame_ = 0;
    std::optional<long> lastDigest_;
    bool ended_ = false;  // the end line, or the file's end, was read
    std::optional<std::string> cutAt_;
};
