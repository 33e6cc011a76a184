/*
 * Moves a factor between 0 and 1 over time and hands its shaped value to OnUpdate(). The first
 * Update() after enabling fixes a start time, factor and direction, and Follow() computes each
 * later place from these and the clock, not from the previous frame. A Timing carries the same
 * state outside the tweener, where static functions can follow or renew it, and setTiming() puts
 * it back.
 */
#include "platform/ui/UITweener.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Engine.h"

namespace {
// Summed frame times land a hair short of the end; this close counts as there.
constexpr double kEndTolerance = 1e-6;
}  // namespace

void UITweener::AddOnFinished(std::function<void()> callback, bool oneShot) {
    finished_.push_back({std::move(callback), oneShot});
}

void UITweener::Play(bool forward) {
    direction_ = forward ? 1 : -1;
    // A run under way starts anew from the place and time it last reached, so it turns without a
    // jump: reversed at 0.3 of a one-second run, it is back at 0 after 0.3 s.
    if (started_) {
        startFactor_ = factor_;
        startDirection_ = direction_;
        startTime_ = advancedTo_;
    }
    setEnabled(true);
}

void UITweener::ResetToBeginning() {
    // The beginning depends on the direction, so the direction must be set first, as Restart()
    // does. Nothing is sampled here.
    factor_ = direction_ > 0 ? 0 : 1;
    NoteEnabled();
}

void UITweener::NoteEnabled() {
    const Engine::TimeState& time = Engine::current().time();
    // Both clocks are noted, so `ignoreTimeScale` may still be changed before the first Update().
    enabledAtRealTime_ = time.unscaledTime;
    enabledAtGameTime_ = time.time;
    started_ = false;
}

void UITweener::Restart(float newDuration) {
    duration = newDuration;
    style = Style::Once;
    animationCurve = AnimationCurve::Linear();
    direction_ = 1;
    ResetToBeginning();
    setEnabled(true);
}

// Each method takes 0 to 0 and 1 to 1, up to rounding; they differ in between.
float UITweener::Ease(Method method, float factor) {
    constexpr float pi = std::numbers::pi_v<float>;
    switch (method) {
        case Method::Linear:
            return factor;
        case Method::EaseIn:
            return 1 - std::cos(factor * pi * 0.5f);
        case Method::EaseOut:
            return std::sin(factor * pi * 0.5f);
        case Method::EaseInOut:
            return (1 - std::cos(factor * pi)) * 0.5f;
    }
    return factor;
}

void UITweener::Sample(float factor, bool isFinished) {
    sampled_ = true;
    OnUpdate(Shape(method, animationCurve, factor), isFinished);
}

void UITweener::Start() {
    Update();
}

void UITweener::OnEnable() {
    NoteEnabled();
}

void UITweener::Update() {
    const Engine::TimeState& time = Engine::current().time();
    const double now = ignoreTimeScale ? time.unscaledTime : time.time;
    if (!started_) {
        started_ = true;
        // Counted from the enabling, not from this frame: enabled at 10.0 with a delay of 0.5, a
        // first Update() at 10.6 is already 0.1 s into the run.
        startTime_ = (ignoreTimeScale ? enabledAtRealTime_ : enabledAtGameTime_) + delay;
        startFactor_ = factor_;
        startDirection_ = direction_;
        advancedTo_ = startTime_;
    }
    if (now < startTime_) return;
    advancedTo_ = now;
    const Reached reached = Follow(startFactor_, startDirection_, startTime_, style, duration, now);
    factor_ = reached.factor;
    direction_ = reached.direction;
    if (reached.finished) {
        Sample(static_cast<float>(factor_), true);
        // Switched off before the callbacks run, so that one of them can call Play() or Restart()
        // and leave the tween enabled.
        setEnabled(false);
        RunFinishedCallbacks();
        return;
    }
    Sample(static_cast<float>(factor_), false);
}

// Goes in a straight line from the start, then lets the style bring the result back into range.
// With a factor of 1.25 going forward, Once ends at 1, Loop wraps to 0.25 and PingPong has turned
// back to 0.75. Without a positive duration the factor is at once the end it heads for.
UITweener::Reached UITweener::Follow(double startFactor, int startDirection, double startTime, Style style,
                                     float duration, double now) {
    Reached r{duration > 0 ? startFactor + startDirection * (now - startTime) / duration
                           : (startDirection > 0 ? 1 : 0),
              startDirection, false};
    if (style == Style::Loop) {
        // Exactly 1 stays 1 and does not wrap to 0.
        if (r.factor > 1 || r.factor < 0) r.factor -= std::floor(r.factor);
    } else if (style == Style::PingPong) {
        // Back and forth: every other unit of the way runs backwards.
        const double way = r.factor - 2 * std::floor(r.factor / 2);
        const bool back = way > 1;
        r.factor = back ? 2 - way : way;
        // Played backwards, a factor of -0.25 gives a way of 1.75, which folds to 0.25 with the
        // direction now upwards.
        if (back) r.direction = -startDirection;
    } else if (startDirection > 0 ? r.factor >= 1 - kEndTolerance : r.factor <= kEndTolerance) {
        r.factor = startDirection > 0 ? 1 : 0;
        r.finished = true;
    }
    return r;
}

UITweener::Timing UITweener::EnabledNow() {
    const Engine::TimeState& time = Engine::current().time();
    Timing fresh;
    fresh.time = time.unscaledTime;
    fresh.otherTime = time.time;
    return fresh;
}

// The two times of a Timing depend on `running`: for a running one they are the start and the
// moment last reached, on the tween's clock; otherwise they are the enabling in real time and in
// game time.
UITweener::Timing UITweener::timing() const {
    if (started_)
        return {startFactor_, startTime_, advancedTo_, static_cast<signed char>(startDirection_),
                true,         sampled_};
    return {factor_, enabledAtRealTime_, enabledAtGameTime_, static_cast<signed char>(direction_), false,
            sampled_};
}

UITweener::Reached UITweener::Stood(const Timing& t, Style style, float duration) {
    // Until the run has moved past its start it stands at its start factor; Follow() would put a
    // zero duration at its end already.
    if (!t.running || t.otherTime <= t.time) return {t.factor, t.direction, false};
    return Follow(t.factor, t.direction, t.time, style, duration, t.otherTime);
}

// Keeps the place reached but not the start, so a delay counts again from now.
UITweener::Timing UITweener::EnabledAgain(const Timing& stopped, Style style, float duration) {
    const Reached at = Stood(stopped, style, duration);
    Timing again = EnabledNow();
    again.factor = at.factor;
    again.direction = static_cast<signed char>(at.direction);
    again.sampled = stopped.sampled;
    return again;
}

void UITweener::setTiming(const Timing& t) {
    started_ = t.running;
    if (started_) {
        startFactor_ = t.factor;
        startTime_ = t.time;
        advancedTo_ = t.otherTime;
        startDirection_ = t.direction;
        const Reached at = Stood(t, style, duration);
        factor_ = at.factor;
        direction_ = at.direction;
    } else {
        factor_ = t.factor;
        enabledAtRealTime_ = t.time;
        enabledAtGameTime_ = t.otherTime;
        direction_ = t.direction;
    }
    // Sample() sets the flag again. A timing that had shown nothing leaves the target untouched
    // here.
    sampled_ = false;
    if (t.sampled) Sample(static_cast<float>(factor_), false);
    // Catches up with the clock at once, which may finish the run and call its callbacks.
    if (isActiveAndEnabled()) Update();
}

std::optional<float> UITweener::ShownFactor(const Timing& t, Style style, float duration, float delay,
                                            bool ignoreTimeScale) {
    const Engine::TimeState& time = Engine::current().time();
    const double now = ignoreTimeScale ? time.unscaledTime : time.time;
    const double start = t.running ? t.time : (ignoreTimeScale ? t.time : t.otherTime) + delay;
    if (now < start) {
        // Still in the delay: no value if nothing has been shown yet, else the place where the
        // tween stood.
        if (!t.sampled) return std::nullopt;
        return static_cast<float>(Stood(t, style, duration).factor);
    }
    return static_cast<float>(Follow(t.factor, t.direction, start, style, duration, now).factor);
}

float UITweener::Shape(Method method, const AnimationCurve& curve, float factor) {
    // The curve is read at the eased factor: EaseIn turns 0.5 into about 0.29, and the curve is
    // evaluated there.
    return curve.Evaluate(Ease(method, std::clamp(factor, 0.f, 1.f)));
}

void UITweener::RunFinishedCallbacks() {
    // Callbacks added while these run wait for the next finish.
    const std::vector<Finished> due = finished_;
    // One-shot callbacks leave the list before the first call, so a callback that restarts the
    // tween does not find them queued again.
    std::erase_if(finished_, [](const Finished& f) { return f.oneShot; });
    for (const Finished& f : due) f.callback();
}

// Shows the end state within this call when there is no duration to play; the finished callbacks
// are not run on this path.
void UITweener::FinishNowIfInstant() {
    if (duration > 0) return;
    Sample(1, true);
    setEnabled(false);
}
