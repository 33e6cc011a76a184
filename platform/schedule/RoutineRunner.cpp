#include "platform/schedule/RoutineRunner.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

RoutineRunner::~RoutineRunner() {
    for (auto& e : entries_) finish(*e);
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
    for (auto& e : entries_)
        if (e->owner == &owner && e->id == handle.id) finish(*e);
}

void RoutineRunner::StopAll(const Component& owner) {
    for (auto& e : entries_)
        if (e->owner == &owner) finish(*e);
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
    sweep();
}

void RoutineRunner::sweep() {
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) {
        if (!e->stopped || e->running) return false;
        finish(*e);
        return true;
    });
}
