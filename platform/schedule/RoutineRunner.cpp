#include "platform/schedule/RoutineRunner.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

RoutineRunner::~RoutineRunner() {
    // A torn-down frame may start another routine: stop until none is left.
    while (!entries_.empty()) stopWhere([](const Entry&) { return true; });
}

RoutineRunner::Walk::~Walk() {
    if (--runner_.walking_ == 0) runner_.sweep();
}

void RoutineRunner::finish(Entry& e) {
    e.stopped = true;
    if (e.running || !e.handle) return;  // a running routine is finished once it suspends
    e.handle.destroy();
    e.handle = nullptr;
}

RoutineHandle RoutineRunner::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    auto entry = std::make_unique<Entry>(Entry{&owner, h, nextId_++});
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    e.running = true;
    h.resume();
    e.running = false;
    if (h.done() || e.stopped) {
        std::exception_ptr error = h.done() ? h.promise().error : nullptr;
        finish(e);
        sweep();
        if (error) std::rethrow_exception(error);
        return {};
    }
    return {e.id};
}

// Frames are destroyed at once, while their owner still exists: a routine's locals may
// refer to it in their destructors.
void RoutineRunner::Stop(const Component& owner, RoutineHandle handle) {
    stopWhere([&](const Entry& e) { return e.owner == &owner && e.id == handle.id; });
}

void RoutineRunner::StopAll(const Component& owner) {
    stopWhere([&](const Entry& e) { return e.owner == &owner; });
}

// A destroyed frame's locals may start or stop routines in their destructors: the walk
// re-reads the size and sees what they start.
void RoutineRunner::stopWhere(const std::function<bool(const Entry&)>& match) {
    Walk walk(*this);
    for (size_t i = 0; i < entries_.size(); ++i)
        if (Entry& e = *entries_[i]; !e.stopped && match(e)) finish(e);
}

bool RoutineRunner::ready(const Routine::Wait& wait) const {
    const Engine& engine = Engine::current();
    // Every wait lasts at least into the next frame.
    if (engine.time().frameCount <= wait.afterFrame) return false;
    switch (wait.kind) {
        case Routine::Wait::Kind::None:
        case Routine::Wait::Kind::NextFrame:
            return true;
        case Routine::Wait::Kind::GameTime:
            return engine.time().time >= wait.until;
        case Routine::Wait::Kind::RealTime:
            return engine.realtimeSinceStartup() >= wait.until;
        case Routine::Wait::Kind::Condition:
            return wait.condition();
    }
    return true;
}

void RoutineRunner::Step(const ErrorSink& onError) {
    Walk walk(*this);
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (e.stopped) continue;
        bool go = false;
        try {
            go = ready(e.handle.promise().wait);
        } catch (...) {
            onError("a routine's wait condition", std::current_exception());
            e.stopped = true;
            continue;
        }
        if (!go) continue;
        e.running = true;
        e.handle.resume();
        e.running = false;
        if (e.handle.done()) {
            if (auto error = e.handle.promise().error) onError("a routine", error);
            finish(e);
        }
    }
}

void RoutineRunner::sweep() {
    if (walking_ > 0) return;
    std::vector<std::unique_ptr<Entry>> ended;
    for (auto& e : entries_)
        if (e->stopped && !e->running) ended.push_back(std::move(e));
    if (ended.empty()) return;
    std::erase(entries_, nullptr);
    // The frames destroyed here may start and stop routines; what they stop is swept
    // when this walk ends.
    Walk walk(*this);
    for (auto& e : ended) finish(*e);
}
