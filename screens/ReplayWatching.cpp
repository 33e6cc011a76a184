/*
 * Checks that the replay of a kept run can be watched, hands its file to the player given at
 * construction, and turns each failure into a toast.
 */
#include "screens/ReplayWatching.h"

#include "platform/ui/UIToast.h"
#include "screens/KeptReplays.h"

void ReplayWatching::Watch(const RunRecord& record) {
    if (const auto why = WhyNotWatchable(record)) {
        UIToast::Show({*why});
        return;
    }
    // The path is dereferenced untested, so the check above has to come first.
    const bool started =
        player_(KeptReplays::PathOf(record.replayName)->string(), [](std::optional<std::string> problem) {
            // The first of the differences is enough for a toast.
            if (problem) UIToast::Show({kDidNotRepeatText, problem->substr(0, problem->find(';'))});
        });
    if (!started) UIToast::Show({kCannotStartText});
}
