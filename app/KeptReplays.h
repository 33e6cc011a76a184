#pragma once
#include <filesystem>
#include <optional>
#include <string>

class ReplayRecorder;
struct RunRecord;

// The replays of the runs the history keeps: gzip files (ReplayRecorder::KeepRun) in the
// data folder's "replays" folder, each named by its run's record ("run-20270105T044129Z.gz",
// "-2" and on for runs that ended in the same second). Written atomically as the run ends;
// then the replays the history no longer keeps (RunHistory::Prune) are removed.
class KeptReplays {
public:
    static constexpr const char* kFolder = "replays";

    // Keeps the replay of every run of the recorder that the history records, until Stop.
    static void KeepRunsOf(ReplayRecorder& recorder);
    static void Stop();

    // Where the replay of that name is; nothing for a name that is no kept replay's (the
    // history's file may have been changed by hand: a name never leads out of the folder).
    static std::optional<std::filesystem::path> PathOf(const std::string& name);
    // Writes a kept replay and removes those no longer kept. A replay that cannot be written
    // (a full disk) is logged and left out: its record names a replay that is missing.
    static void Write(const std::string& name, const std::string& gzip);
};
