#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/replay/ReplayFormat.h"

// A replay file read back. A file that is no replay, has a damaged header, or comes from a
// newer format is a ReplayError with a message for the player. A damaged line after the
// header ends the replay there, as a run that died leaves it: `cutAt` says where.
class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ReplayFile {
    replay::Header header;
    std::map<long, replay::Frame> frames;  // the frames that have a line
    std::map<long, replay::Digest> digests;
    long lastFrame = 0;                    // the last frame the file covers
    std::optional<replay::Digest> result;  // from the end line
    std::optional<std::string> cutAt;      // why and where the file stops early

    static ReplayFile Read(const std::filesystem::path& file);
};
