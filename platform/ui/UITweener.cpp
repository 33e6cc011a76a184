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
    setEnabled(true);
}

void UITweener::ResetToBeginning() {
    factor_ = direction_ > 0 ? 0 : 1;
    NoteEnabled();
}

void UITweener::NoteEnabled() {
    const Engine::TimeState& time = Engine::current().time();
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
    OnUpdate(animationCurve.Evaluate(Ease(method, std::clamp(factor, 0.f, 1.f))), isFinished);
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
        startTime_ = (ignoreTimeScale ? enabledAtRealTime_ : enabledAtGameTime_) + delay;
        advancedTo_ = startTime_;
    }
    if (now < startTime_) return;
    const double step = now - advancedTo_;
    advancedTo_ = now;
    Advance(step);
}

void UITweener::Advance(double seconds) {
    if (duration > 0)
        factor_ += direction_ * seconds / duration;
    else
        factor_ = direction_ > 0 ? 1 : 0;

    if (style == Style::Loop) {
        if (factor_ > 1 || factor_ < 0) factor_ -= std::floor(factor_);
    } else if (style == Style::PingPong) {
        if (factor_ > 1) {
            factor_ = 2 - factor_;
            direction_ = -1;
        } else if (factor_ < 0) {
            factor_ = -factor_;
            direction_ = 1;
        }
        factor_ = std::clamp(factor_, 0.0, 1.0);  // a frame longer than the duration
    } else if (direction_ > 0 ? factor_ >= 1 - kEndTolerance : factor_ <= kEndTolerance) {
        factor_ = direction_ > 0 ? 1 : 0;
        Sample(static_cast<float>(factor_), true);
        setEnabled(false);
        RunFinishedCallbacks();
        return;
    }
    Sample(static_cast<float>(factor_), false);
}

void UITweener::RunFinishedCallbacks() {
    // Callbacks added while these run wait for the next finish.
    const std::vector<Finished> due = finished_;
    std::erase_if(finished_, [](const Finished& f) { return f.oneShot; });
    for (const Finished& f : due) f.callback();
}

void UITweener::FinishNowIfInstant() {
    if (duration > 0) return;
    Sample(1, true);
    setEnabled(false);
}
