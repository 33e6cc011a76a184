#include "screens/RecordsActions.h"

#include "game/Simulation.h"
#include "platform/ui/UIToast.h"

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
    if (record.simulationVersion != Simulation::kVersion) return kOtherVersionText;
    return std::nullopt;
}
