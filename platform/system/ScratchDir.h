#pragma once
#include <filesystem>
#include <string>

// A fresh directory named `prefix`-XXXXXX under `base` (the system's temporary folder,
// $TMPDIR else /tmp, when none is given), removed with everything in it when the object
// goes, or when a second stop signal ends the program at once (StopSignals). Benchmarks,
// replays and the bot keep their files in one and never touch the user's data folder.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix = "drone-climb", const std::filesystem::path& base = {});
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
