#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/schedule/ErrorSink.h"
#include "platform/schedule/Routine.h"

class Component;

// Runs the started routines once per frame, each when its wait is over. A routine never
// resumes after its owner is gone: the engine stops an owner's routines before deleting it,
// and stopping destroys the coroutine frame at once (or, for the routine that is running,
// as soon as it suspends).
//
// Routines may be started, stopped and may end from anywhere: inside a routine's step, a
// timed callback, a contact handler, or the teardown of another routine's frame. The list
// of routines is compacted only when nothing is walking it.
class RoutineRunner {
public:
    ~RoutineRunner();

    // Runs the routine up to its first wait; afterwards it is resumed by Step. An error
    // thrown before the first wait reaches the caller.
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(const Component& owner, RoutineHandle handle);
    void StopAll(const Component& owner);

    // One pass: resumes every routine whose wait is over. Routines started during the
    // pass are first looked at in the next one. Errors go to `onError` and end the routine.
    void Step(const ErrorSink& onError);

    size_t pendingCount() const { return entries_.size(); }

private:
    struct Entry {
        Component* owner;
        Routine::Handle handle;
        std::uint64_t id;
        bool running = false;
        bool stopped = false;
    };
    // Marks a walk over entries_ by index: while one lasts, entries are only appended.
    class Walk {
    public:
        explicit Walk(RoutineRunner& runner) : runner_(runner) { ++runner_.walking_; }
        ~Walk();
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        RoutineRunner& runner_;
    };

    bool ready(const Routine::Wait& wait) const;
    void stopWhere(const std::function<bool(const Entry&)>& match);
    void sweep();
    static void finish(Entry& e);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    int walking_ = 0;
};
