#pragma once
#include <memory>
#include <optional>
#include <string>

#include "history/RunRecord.h"

// What a row of the Records boards does when its Watch is pressed: played by the part of
// the program that plays kept replays, installed here. Without one, Watch says
// kNotAvailableText in a toast.
class RecordsActions {
public:
    static constexpr const char* kNoReplayText = "No replay kept";
    static constexpr const char* kOtherVersionText = "Made by another version of the game";
    static constexpr const char* kMissingText = "Replay missing";
    static constexpr const char* kNotAvailableText = "Watching is not available yet";

    virtual ~RecordsActions() = default;
    // Plays the record's replay (kept, and made by this program's simulation version).
    virtual void Watch(const RunRecord& record) = 0;

    static void install(std::shared_ptr<RecordsActions> actions);
    // The installed actions' Watch, or the toast.
    static void WatchRecord(const RunRecord& record);

    // Why the record's replay cannot be watched (kNoReplayText, kOtherVersionText: made by
    // another simulation version than this program's, game/Simulation.h; kMissingText: its
    // file is not in the data folder's replays, screens/KeptReplays); nothing when it can.
    static std::optional<std::string> WhyNotWatchable(const RunRecord& record);
};
