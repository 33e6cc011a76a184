#include "screens/RecordsActions.h"

#include "platform/ui/UIToast.h"

namespace {
std::shared_ptr<RecordsActions> installed;
std::int32_t simulation = 0;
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

void RecordsActions::setSimulationVersion(std::int32_t version) {
    simulation = version;
}

std::optional<std::string> RecordsActions::WhyNotWatchable(const RunRecord& record) {
    if (record.replayName.empty()) return kNoReplayText;
    if (record.simulationVersion != simulation) return kOtherVersionText;
    return std::nullopt;
}
