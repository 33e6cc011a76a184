#pragma once
#include <filesystem>
#include <optional>
#include <string>

// A replay the game kept of a run (ReplayRecorder::KeepRun): a gzip file of the recording
// from the program's start to the run's end, whose end line marks the run's first frame.
struct KeptReplay {
    std::string text;          // the replay's JSON lines
    std::optional<long> mark;  // the run's first frame, when the end line names one

    // Reads a gzip replay, decompressed up to ReplayRecorder::kMaxKeptText: a file that is
    // no gzip, is damaged or holds more (a gzip bomb) is a ReplayError saying so.
    static KeptReplay Read(const std::filesystem::path& file);
    // Whether the file begins as a gzip file does; false for one that cannot be read.
    static bool IsGzip(const std::filesystem::path& file);
};
