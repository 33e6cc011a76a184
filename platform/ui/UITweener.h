#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/AnimationCurve.h"

// The base of every tween: a component that, while enabled, moves a factor from 0 to 1
// over `duration` seconds and hands each sample, eased by `method` and shaped by
// `animationCurve`, to the derived class's OnUpdate.
//
// Timing: in the first frame after it is enabled (or restarted) the tween notes its start
// time: `delay` seconds after the moment it was enabled, on the real-time clock unless
// `ignoreTimeScale` is false (so both may still be set right after enabling). From then on
// every frame advances the factor by the time that passed. A play-once tween that reaches
// the end takes a last sample with isFinished true, disables itself and runs its
// finished-callbacks; looping and ping-pong tweens never finish. Disabling a tween stops it
// where it is; enabling it again goes on from there (after its delay once more).
class UITweener : public Component {
public:
    enum class Style { Once, Loop, PingPong };
    enum class Method { Linear, EaseIn, EaseOut, EaseInOut };

    float duration = 1;
    float delay = 0;
    Style style = Style::Once;
    Method method = Method::Linear;
    AnimationCurve animationCurve = AnimationCurve::Linear();
    bool ignoreTimeScale = true;

    // The generic start: the object's T (added when it has none) with this duration, put
    // back to the start of a play-once run with a straight-line curve (the easing method
    // stays) and enabled. Its finished-callbacks stay registered.
    template <class T>
    static T* Begin(GameObject& object, float duration) {
        T* tween = object.GetComponent<T>();
        if (!tween) tween = object.AddComponent<T>();
        static_cast<UITweener*>(tween)->Restart(duration);
        return tween;
    }

    // A one-shot callback runs at the next finish only; a persistent one at every finish.
    void AddOnFinished(std::function<void()> callback, bool oneShot = false);

    float tweenFactor() const { return static_cast<float>(factor_); }
    // Enables the tween, running towards the end (forward) or back towards the start, where
    // a play-once tween then finishes.
    void Play(bool forward = true);
    // Back to the start of the current direction, timed from now.
    void ResetToBeginning();

    // Samples the tween at once at `factor` (eased and shaped as every frame's sample).
    void Sample(float factor, bool isFinished);
    static float Ease(Method method, float factor);

    // Copy the current value of what the tween drives into its start or end value.
    virtual void SetStartToCurrentValue() {}
    virtual void SetEndToCurrentValue() {}

    void Start() override;
    void Update() override;
    void OnEnable() override;

    // Where a tween stands and how it goes on, apart from its settings: taken from one tween
    // and given to a fresh one with the same settings, the second goes on exactly as the
    // first would have (the course keeps far-off pieces as such records). Before the tween
    // runs: its factor, direction and the moments it was enabled; once it runs: where and
    // when it started and the time of its last step.
    struct Timing {
        double factor = 0;          // the factor, or once running the factor at the start
        double time = 0;            // the real time it was enabled, or once running the start time
        double otherTime = 0;       // the game time it was enabled, or once running the last step's
        signed char direction = 1;  // the direction, or once running the direction at the start
        bool running = false;
        bool sampled = false;  // it has applied a sample to what it drives
    };
    // The timing of a tween enabled at this moment that has not run yet.
    static Timing EnabledNow();
    Timing timing() const;
    // Takes over the timing and shows the value it gives: this frame's when the tween runs
    // now, else the last one it applied.
    void setTiming(const Timing& timing);

    // The timing of a stopped tween (its object inactive) that is enabled again now: it goes
    // on from where it stood, after its delay once more.
    static Timing EnabledAgain(const Timing& stopped, Style style, float duration);
    // The factor (before easing) a tween with these settings and that timing shows after
    // this frame's step, or none when it has shown nothing yet.
    static std::optional<float> ShownFactor(const Timing& timing, Style style, float duration, float delay,
                                            bool ignoreTimeScale);
    // A factor eased by `method` and shaped by `curve`, as every sample is.
    static float Shape(Method method, const AnimationCurve& curve, float factor);

protected:
    virtual void OnUpdate(float factor, bool isFinished) = 0;
    void RunFinishedCallbacks();
    // For the Begin of a value tween: a duration of 0 or less lands on the end at once and
    // leaves the tween disabled (no finished-callbacks run).
    void FinishNowIfInstant();

    // The T on the tween's own object that `cache` holds, looked up again while it is
    // unset; none is a MissingReferenceError: "<tween> on "<object>" has no <what> on its object".
    template <class T>
    T& OwnComponent(Ref<T>& cache, const char* tween, const char* what) {
        if (!cache) cache = GetComponent<T>();
        if (!cache)
            throw MissingReferenceError(std::string(tween) + " on \"" + gameObject().name() + "\" has no " +
                                        what + " on its object");
        return *cache;
    }

private:
    struct Finished {
        std::function<void()> callback;
        bool oneShot;
    };
    void Restart(float newDuration);
    void NoteEnabled();

    // Where a running tween's factor stands at `now`.
    struct Reached {
        double factor;
        int direction;
        bool finished;  // a play-once run at its end
    };
    static Reached Follow(double startFactor, int startDirection, double startTime, Style style,
                          float duration, double now);
    // Where the tween of that timing stood at its last step.
    static Reached Stood(const Timing& timing, Style style, float duration);

    std::vector<Finished> finished_;
    double factor_ = 0;
    int direction_ = 1;
    bool started_ = false;
    bool sampled_ = false;
    double enabledAtRealTime_ = 0, enabledAtGameTime_ = 0;
    // Once started, the factor moves from startFactor_ in startDirection_ from startTime_ on,
    // so it is the same whichever frames looked at it; a change of direction on the way
    // starts it afresh from where it stands.
    double startTime_ = 0;
    double startFactor_ = 0;
    int startDirection_ = 1;
    double advancedTo_ = 0;  // the time of the factor now
};
