#pragma once
#include <functional>
#include <optional>
#include <string>

struct RunRecord;

// Watching a kept run's replay, as the Records screen's Watch does: its replay plays at the
// recorded pace from the run's first frame (what came before plays unseen), and any key or
// tap ends it. The program installs how it is played (the desktop: in a window and a
// process of its own, on a scratch copy of the recorded data, while the game stands still);
// where none is installed (the page, for now) nothing can be watched.
class ReplayWatching {
public:
    // Told, in a later frame, once the watch ended: nothing when the replay played (or the
    // watcher ended it), or why it did not ("the replay diverged at frame 300: ...").
    using Ended = std::function<void(std::optional<std::string> problem)>;
    // Plays the replay at `path`; false when it cannot start.
    using Player = std::function<bool(const std::string& path, Ended ended)>;
    static void setPlayer(Player player);

    // Why the record's replay cannot be watched ("This run has no replay", "Its replay is
    // missing", "Watching is not available here"), or nothing when it can.
    static std::optional<std::string> Unwatchable(const RunRecord& record);
    // Starts watching; false (and `ended` never told) when it cannot be watched or started.
    static bool Watch(const RunRecord& record, Ended ended);
};
