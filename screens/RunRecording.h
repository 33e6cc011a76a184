#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "history/RunRecord.h"

class ParallaxBgScript;

// Writes each run's record into the run history (history/RunHistory) as the run ends: at game
// over, or when it is left through a Menu button or by quitting (abandoned; a run left before
// it climbed or picked anything leaves no record). The record follows the end's preference
// commit: the preferences are synced first, and while they cannot be the record waits in
// memory (RunHistory::Keep), so no record is ever ahead of them; Retry() writes it later.
class RunRecording {
public:
    // Records the run of the course once; later calls for the same run do nothing.
    static void Record(ParallaxBgScript& course, bool abandoned);
    // Writes the records waiting in memory once the preferences are on the disk.
    static void Retry();
    // Whether records wait for the preferences to reach the disk: Retry() once they do.
    static bool waitsForPreferences();
    // Why records wait in memory (a full disk); nothing while they are written.
    static std::optional<std::string> saveProblem();

    // Stamped on every record: the program's version and its simulation's.
    static void setProgramVersions(std::string version, std::int32_t simulationVersion);
    // Keeps the replay of a run that ended and returns its file name (empty for none); called
    // with the record about to be written. None by default.
    using ReplayKeeper = std::function<std::string(const RunRecord&)>;
    static void setReplayKeeper(ReplayKeeper keeper);
};
