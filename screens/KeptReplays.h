#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// The replays of the runs the history keeps: gzip files (the replay recorder's) in the
// data folder's "replays" folder, each named by its run's record ("run-20270105T044129Z.gz",
// "-2" and on for runs that ended in the same second). Written atomically as the run ends;
// then the replays the history no longer keeps (RunHistory::Prune) are removed.
class KeptReplays {
public:
    static constexpr const char* kFolder = "replays";

    // How a run that began at the game's frame `firstFrame` (Time::frameCount) is kept: the
    // replay recorder's KeepRun, which hands `write` the gzip replay soon after; false when
    // it keeps none.
    using Writer = std::function<void(const std::string& gzip)>;
    using KeepRun = std::function<bool(long firstFrame, Writer write)>;
    // Keeps the replay of every run that the history records, until Stop.
    static void KeepRunsWith(KeepRun keep);
    static void Stop();

    // Where the replay of that name is; nothing for a name that is no kept replay's (the
    // history's file may have been changed by hand: a name never leads out of the folder).
    static std::optional<std::filesystem::path> PathOf(const std::string& name);
    // Writes a kept replay and removes those no longer kept. A replay that cannot be written
    // (a full disk) is logged and left out: its record names a replay that is missing.
    static void Write(const std::string& name, const std::string& gzip);
};
