#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/replay/ReplayFormat.h"

// A replay file read back. A file that is no replay, has a damaged header or comes from a
// newer format, and one whose lines are damaged, out of order or disagree with its end, is
// a ReplayError with a message for the player. Only a file that stops early, as a run that
// was stopped or died leaves it (without its end line, its last line perhaps cut short),
// plays up to where it stops, provided that it gets to its first digest: `cutAt` says
// where and why. The file must be a regular one (FileText::Open); lines are read within a
// length limit.
class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ReplayFile {
    replay::Header header;
    std::map<long, replay::Frame> frames;  // the frames that have a line
    std::map<long, replay::Digest> digests;
    long lastFrame = 0;                    // the last frame the file covers (its end line's)
    std::optional<replay::Digest> result;  // from the end line
    std::optional<std::string> cutAt;      // why and where the file stops early

    static ReplayFile Read(const std::filesystem::path& file);
};
