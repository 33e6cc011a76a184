#include "platform/schedule/TimedCallbacks.h"

#include <algorithm>

#include "platform/core/Component.h"

void TimedCallbacks::Schedule(Component& owner, std::string name, double dueTime,
                              std::function<void()> callback) {
    entries_.push_back(std::make_unique<Entry>(
        Entry{&owner, owner.liveness(), std::move(name), dueTime, nextSequence_++, std::move(callback)}));
}

void TimedCallbacks::Cancel(const Component& owner, std::string_view name) {
    for (auto& e : entries_)
        if (e->owner == &owner && e->name == name) e->cancelled = true;
}

void TimedCallbacks::CancelAll(const Component& owner) {
    for (auto& e : entries_)
        if (e->owner == &owner) e->cancelled = true;
}

bool TimedCallbacks::IsPending(const Component& owner, std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) {
        return !e->cancelled && e->owner == &owner && e->name == name && !e->ownerAlive.expired();
    });
}

void TimedCallbacks::RunDue(double now, const ErrorSink& onError) {
    std::vector<Entry*> due;
    for (auto& e : entries_)
        if (!e->cancelled && e->due <= now) due.push_back(e.get());
    std::sort(due.begin(), due.end(), [](const Entry* a, const Entry* b) {
        return a->due != b->due ? a->due < b->due : a->sequence < b->sequence;
    });
    for (Entry* e : due) {
        // An earlier callback of this pass may have cancelled this one or destroyed its owner.
        if (e->cancelled || e->ownerAlive.expired()) continue;
        e->cancelled = true;  // it has run; the entry is swept below
        try {
            e->callback();
        } catch (...) {
            onError("timed callback \"" + e->name + "\"", std::current_exception());
        }
    }
    // Spent callbacks are let go only once the list is whole again: what they captured may
    // schedule or cancel callbacks as it is destroyed.
    std::vector<std::unique_ptr<Entry>> spent;
    for (auto& e : entries_)
        if (e->cancelled || e->ownerAlive.expired()) spent.push_back(std::move(e));
    std::erase(entries_, nullptr);
}
