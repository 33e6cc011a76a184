#include "screens/ReplayWatching.h"

#include <system_error>

#include "history/RunRecord.h"
#include "screens/KeptReplays.h"

namespace {
ReplayWatching::Player player;
}  // namespace

void ReplayWatching::setPlayer(Player newPlayer) {
    player = std::move(newPlayer);
}

std::optional<std::string> ReplayWatching::Unwatchable(const RunRecord& record) {
    if (!player) return "Watching is not available here";
    if (record.replayName.empty()) return "This run has no replay";
    const auto path = KeptReplays::PathOf(record.replayName);
    std::error_code ec;
    if (!path || !std::filesystem::is_regular_file(*path, ec)) return "Its replay is missing";
    return std::nullopt;
}

bool ReplayWatching::Watch(const RunRecord& record, Ended ended) {
    if (Unwatchable(record)) return false;
    return player(KeptReplays::PathOf(record.replayName)->string(), std::move(ended));
}
