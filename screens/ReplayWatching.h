#pragma once
#include <functional>
#include <optional>
#include <string>

#include "screens/RecordsActions.h"

// The Records screen's Watch of a kept run (screens/KeptReplays): the program's player plays
// its replay at the recorded pace from the run's first frame (what came before plays
// unseen), and any key or tap ends it; the desktop plays it in a window and a process of
// its own, on a scratch copy of the recorded data, while the game stands still. A replay
// whose file is gone, that cannot start or that does not repeat says why in a toast.
class ReplayWatching final : public RecordsActions {
public:
    static constexpr const char* kCannotStartText = "The replay cannot be played";
    static constexpr const char* kDidNotRepeatText = "The replay did not repeat the run";

    // Told, in a later frame, once the watch ended: nothing when the replay played (or the
    // watcher ended it), or why it did not ("the replay diverged at frame 300: ...").
    using Ended = std::function<void(std::optional<std::string> problem)>;
    // Plays the replay at `path`; false when it cannot start.
    using Player = std::function<bool(const std::string& path, Ended ended)>;

    explicit ReplayWatching(Player player) : player_(std::move(player)) {}
    void Watch(const RunRecord& record) override;

private:
    Player player_;
};
