/*
 * Sends a Watch press to the installed player of replays, or to a toast when there is none, and
 * tells the boards why a record cannot be watched.
 */
#include "screens/RecordsActions.h"

#include <filesystem>
#include <system_error>

#include "game/Simulation.h"
#include "platform/ui/UIToast.h"
#include "screens/KeptReplays.h"

namespace {
std::shared_ptr<RecordsActions> installed;
}  // namespace

void RecordsActions::install(std::shared_ptr<RecordsActions> actions) {
    installed = std::move(actions);
}

void RecordsActions::WatchRecord(const RunRecord& record) {
    if (installed)
        installed->Watch(record);
    else
        UIToast::Show({kNotAvailableText});
}

std::optional<std::string> RecordsActions::WhyNotWatchable(const RunRecord& record) {
    if (record.replayName.empty()) return kNoReplayText;
    // Tested before the file, so a record from another version gives this reason even when its
    // replay is also gone.
    if (record.simulationVersion != Simulation::kVersion) return kOtherVersionText;
    const auto path = KeptReplays::PathOf(record.replayName);
    std::error_code ec;
    if (!path || !std::filesystem::is_regular_file(*path, ec)) return kMissingText;
    return std::nullopt;
}
