/*
 * Passes a component's requests on to the engine, which holds the schedulers. Timers and routines
 * are filed under the component itself in the current engine and so need a running one, while
 * enabling goes through the engine_ of the owner and does without if there is none.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/schedule/DueTime.h"
#include "platform/system/PlatformLog.h"

Transform& Component::transform() const {
    return owner_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Engine* engine = owner_->engine_;
    // Before waking, the flag alone changes: wake or EndBuild reads it after Awake and decides
    // then whether OnEnable runs.
    if (!engine || !awoken_ || destroyed_) return;
    // On an inactive object enabling changes just the flag, and inEnabledState_ keeps OnEnable
    // from running twice without an OnDisable between.
    if (enabled && owner_->activeInHierarchy() && !inEnabledState_)
        engine->enable(*this);
    else if (!enabled)
        engine->disable(*this, false);
}

void Component::Invoke(std::string name, float delay, std::function<void()> callback) {
    Engine& engine = Engine::current();
    // The due time is computed once, from the game time at this call.
    engine.timedCallbacks().Schedule(*this, std::move(name), DueTime(engine.time().time, delay),
                                     std::move(callback));
}

void Component::CancelInvoke(std::string_view name) {
    Engine::current().timedCallbacks().Cancel(*this, name);
}
void Component::CancelInvoke() {
    Engine::current().timedCallbacks().CancelAll(*this);
}
bool Component::IsInvoking(std::string_view name) const {
    return Engine::current().timedCallbacks().IsPending(*this, name);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner_->activeInHierarchy() || destroyed_) {
        // As on every engine of this kind: an inactive object runs no routines.
        PlatformLog::Error("cannot start a routine on \"" + owner_->name() + "\": the object is inactive");
        return {};
    }
    return Engine::current().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    Engine::current().routines().Stop(*this, handle);
}
void Component::StopAllRoutines() {
    Engine::current().routines().StopAll(*this);
}
