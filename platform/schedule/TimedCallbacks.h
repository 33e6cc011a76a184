#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/schedule/ErrorSink.h"

class Component;

// Timed callbacks by name on game time. The pending callbacks are the state of a chain:
// a step schedules the next one under the same name, and cancelling a name removes every
// pending callback of that name on one component.
class TimedCallbacks {
public:
    void Schedule(Component& owner, std::string name, double dueTime, std::function<void()> callback);
    void Cancel(const Component& owner, std::string_view name);
    void CancelAll(const Component& owner);
    bool IsPending(const Component& owner, std::string_view name) const;

    // Runs, in order of due time (then of scheduling), every callback due at `now` that was
    // pending when the pass began. Callbacks scheduled during the pass wait for the next.
    void RunDue(double now, const ErrorSink& onError);

    size_t pendingCount() const { return entries_.size(); }

private:
    struct Entry {
        Component* owner;
        std::weak_ptr<const bool> ownerAlive;
        std::string name;
        double due;
        std::uint64_t sequence;
        std::function<void()> callback;
        bool cancelled = false;
    };
    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextSequence_ = 0;
};
