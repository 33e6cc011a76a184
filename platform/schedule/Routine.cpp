/*
 * Each await_suspend only fills in the Wait of the suspended coroutine's promise;
 * RoutineRunner::Step tests that record in later passes and resumes the routine once the wait is
 * over.
 */
#include "platform/schedule/Routine.h"

#include "platform/core/Engine.h"
#include "platform/schedule/DueTime.h"

namespace {
long frame() {
    return Engine::current().time().frameCount;
}
}  // namespace

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    h.promise().wait = {
        Routine::Wait::Kind::GameTime, DueTime(Engine::current().time().time, seconds), frame(), {}};
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    h.promise().wait = {Routine::Wait::Kind::RealTime,
                        DueTime(Engine::current().realtimeSinceStartup(), seconds),
                        frame(),
                        {}};
}

void WaitForFrame::await_suspend(Routine::Handle h) const {
    h.promise().wait = {Routine::Wait::Kind::NextFrame, 0, frame(), {}};
}

// The condition is copied, not tested, so one that already holds still waits for the next frame.
void WaitUntil::await_suspend(Routine::Handle h) const {
    h.promise().wait = {Routine::Wait::Kind::Condition, 0, frame(), condition};
}
