/*
 * Steps tweens through headless frames of a fixed length and checks where their object stands
 * after a known time. Begin takes the object's present value as the start and the given one as the
 * end; the frames then advance a factor from 0 to 1, which easing or a curve turns into the value
 * shown. The tests follow that path through finishing, playing back, looping, delays, disabling
 * and the time scale. The last one moves a running tween's timing to a second tween and compares
 * the two frame by frame.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/TweenRotation.h"
#include "platform/ui/TweenScale.h"

namespace {
// 60 frames of 1/60 s make one second.
constexpr long kSecond = 60;
}  // namespace

// The expected values lie on a sine: at one half EaseIn gives 1 - cos 45° = 0.2929 and EaseOut sin
// 45° = 0.7071, and EaseInOut at one quarter gives (1 - cos 45°) / 2 = 0.1464.
TEST(UITweener, EasingMethodsAtSomeFactors) {
    using M = UITweener::Method;
    struct Case {
        M method;
        float factor, expected;
    } cases[] = {
        {M::Linear, 0.25f, 0.25f},         {M::EaseIn, 0.5f, 0.2928932f}, {M::EaseOut, 0.5f, 0.7071068f},
        {M::EaseInOut, 0.25f, 0.1464466f}, {M::EaseInOut, 0.5f, 0.5f},    {M::EaseInOut, 0.75f, 0.8535534f},
    };
    for (const Case& c : cases) EXPECT_NEAR(UITweener::Ease(c.method, c.factor), c.expected, 1e-6f);
    // Whatever the method, the ends must stay put, or a tween would not start and stop on its
    // given values.
    for (M m : {M::Linear, M::EaseIn, M::EaseOut, M::EaseInOut}) {
        EXPECT_NEAR(UITweener::Ease(m, 0), 0, 1e-6f);
        EXPECT_NEAR(UITweener::Ease(m, 1), 1, 1e-6f);
    }
}

TEST(UITweener, PlayOnceReachesTheEndFinishesAndRunsItsCallbacks) {
    int persistent = 0, oneShot = 0;
    HeadlessStepper stepper;
    GameObject* o = GameObject::Create("o");
    TweenPosition* tween = TweenPosition::Begin(*o, 1, {100, 0, 0});
    tween->AddOnFinished([&] { ++persistent; });
    // The second argument marks the callback as one to run at the first finish only.
    tween->AddOnFinished([&] { ++oneShot; }, true);

    stepper.runFrames(kSecond / 2);
    // One frame moves x by 100 / 60, about 1.7, so the tolerance of 2 allows for one frame more or
    // less.
    EXPECT_NEAR(o->transform().localPosition().x, 50, 2) << "half way after half a second";
    EXPECT_TRUE(tween->enabled());
    stepper.runFrames(kSecond / 2);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 100);
    EXPECT_FALSE(tween->enabled());
    EXPECT_EQ(persistent, 1);
    EXPECT_EQ(oneShot, 1);

    // Played back, it finishes at its start.
    tween->Play(false);
    // The tween had disabled itself on finishing, so Play must also set it running again.
    stepper.runFrames(kSecond);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 0);
    EXPECT_EQ(persistent, 2);
    EXPECT_EQ(oneShot, 1) << "the one-shot is spent";

    // A new start keeps the callbacks registered.
    TweenPosition::Begin(*o, 0.5f, {-10, 0, 0});
    // Twice the tween's duration: the time left over must not carry it past its end or finish it a
    // second time.
    stepper.runFrames(kSecond);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, -10);
    EXPECT_EQ(persistent, 3);

    o->transform().setLocalPosition({7, 8, 9});
    // The start and end are taken from where the object stands at the call, so each can be set
    // after moving it.
    tween->SetStartToCurrentValue();
    EXPECT_EQ(tween->from, (Vector3{7, 8, 9}));
    o->transform().setLocalPosition({1, 2, 3});
    tween->SetEndToCurrentValue();
    EXPECT_EQ(tween->to, (Vector3{1, 2, 3}));
}

// Loop starts over after each pass, so 3.5 s shows 0.5 of the way, 50. PingPong turns round, so
// 1.25 s is a quarter of the way back, 75, and 2.25 s a quarter into the third pass, 25.
TEST(UITweener, LoopAndPingPongNeverFinish) {
    using S = UITweener::Style;
    struct Case {
        S style;
        double seconds;
        float expected;
    } cases[] = {{S::Loop, 1.25, 25}, {S::Loop, 3.5, 50}, {S::PingPong, 1.25, 75}, {S::PingPong, 2.25, 25}};
    for (const Case& c : cases) {
        int finished = 0;
        HeadlessStepper stepper;
        GameObject* o = GameObject::Create("cloud");
        TweenPosition* tween = TweenPosition::Begin(*o, 1, {100, 0, 0});
        // Set after Begin but before the first frame, so no pass has ended yet under the default
        // style.
        tween->style = c.style;
        tween->AddOnFinished([&] { ++finished; });
        stepper.runSeconds(c.seconds);
        EXPECT_NEAR(o->transform().localPosition().x, c.expected, 2) << c.seconds << " s";
        stepper.runSeconds(10);
        EXPECT_TRUE(tween->enabled());
        EXPECT_EQ(finished, 0);
    }
}

TEST(UITweener, RunsOnRealTimeUnlessToldOtherwise) {
    HeadlessStepper stepper;
    GameObject* real = GameObject::Create("real");
    GameObject* game = GameObject::Create("game");
    TweenPosition::Begin(*real, 1, {100, 0, 0});
    TweenPosition::Begin(*game, 1, {100, 0, 0})->ignoreTimeScale = false;
    // At this scale one real second is a millionth of a game second, which moves the game tween by
    // about 0.0001, well under the 0.01 allowed below.
    Time::setTimeScale(0.000001f);
    stepper.runFrames(kSecond);
    EXPECT_FLOAT_EQ(real->transform().localPosition().x, 100);
    EXPECT_LT(game->transform().localPosition().x, 0.01f);
    // The scale is static: the second half needs it at 1, and so does whatever runs afterwards in
    // this process.
    Time::setTimeScale(1);
    stepper.runFrames(kSecond);
    EXPECT_FLOAT_EQ(game->transform().localPosition().x, 100);
}

TEST(UITweener, DelayDisableAndEnable) {
    HeadlessStepper stepper;
    GameObject* o = GameObject::Create("coin");
    TweenPosition* tween = TweenPosition::Begin(*o, 1, {100, 0, 0});
    tween->delay = 0.5f;
    stepper.runFrames(kSecond / 2);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 0) << "still waiting";
    // The delay took the first 30 frames, so these 30 are the first half of the one-second move.
    stepper.runFrames(kSecond / 2);
    EXPECT_NEAR(o->transform().localPosition().x, 50, 2);

    tween->setEnabled(false);
    stepper.runFrames(kSecond);
    const float held = o->transform().localPosition().x;
    EXPECT_NEAR(held, 50, 2) << "disabled, it stops where it is";
    // With no delay left to wait for, the 15 frames below all count as movement, a quarter of 100.
    tween->delay = 0;
    tween->setEnabled(true);
    stepper.runFrames(kSecond / 4);
    EXPECT_NEAR(o->transform().localPosition().x, held + 25, 2) << "enabled again, it goes on from there";
}

TEST(UITweener, ZeroDurationJumpsAtOnceAndAStartAfterItRunsFromThere) {
    HeadlessStepper stepper;
    GameObject* label = GameObject::Create("countdown");
    label->transform().setLocalPosition({5, 5, 0});
    TweenPosition* jump = TweenPosition::Begin(*label, 0, {0, 0, 0});
    // No frame has run yet: with a duration of zero Begin itself puts the value in place and
    // leaves the tween disabled.
    EXPECT_EQ(label->transform().localPosition(), (Vector3{0, 0, 0}));
    EXPECT_FALSE(jump->enabled());
    TweenPosition::Begin(*label, 0.5f, {0, 100, 1});
    // A tween of another kind runs beside the position tween on the same object, and neither stops
    // the other.
    TweenScale::Begin(*label, 0.5f, {0.5f, 0.5f, 1});
    stepper.runFrames(kSecond / 4);
    // The move starts at the 0 it jumped to and not at the earlier 5. One frame is 100 / 30, about
    // 3.3, hence the tolerance of 4.
    EXPECT_NEAR(label->transform().localPosition().y, 50, 4);
    stepper.runFrames(kSecond / 4);
    EXPECT_EQ(label->transform().localPosition(), (Vector3{0, 100, 1}));
    EXPECT_EQ(label->transform().localScale(), (Vector3{0.5f, 0.5f, 1}));
}

TEST(TweenRotation, AQuaternionTargetIsTheRotationItStandsFor) {
    HeadlessStepper stepper;
    GameObject* coin = GameObject::Create("coin");
    // The four numbers are quaternion components and not degrees. With only y set the turn is 180
    // degrees about that axis, whatever the length, so 360 here does not mean a full turn.
    TweenRotation* spin = TweenRotation::Begin(*coin, 0.5f, Quaternion{0, 360, 0, 0});
    EXPECT_NEAR(spin->to.y, 180, 1e-3) << "a half turn about the vertical axis";
    stepper.runFrames(kSecond / 4);
    // Turning the x axis shows the real orientation, which angles alone could hide, since
    // different angles can describe the same rotation.
    Vector3 side = coin->transform().localRotation() * Vector3{1, 0, 0};
    EXPECT_NEAR(side.x, 0, 0.06) << "a quarter turn half way: edge-on";
    stepper.runFrames(kSecond / 4);
    side = coin->transform().localRotation() * Vector3{1, 0, 0};
    EXPECT_NEAR(side.x, -1, 1e-5);
    EXPECT_NEAR(side.z, 0, 1e-5);
}

TEST(UITweener, TheCurveShapesTheSampleBeyondTheEnds) {
    HeadlessStepper stepper;
    GameObject* o = GameObject::Create("o");
    TweenScale* pulse = TweenScale::Begin(*o, 1, {2, 2, 2});
    // Each key holds a time, a value and two slopes, so the curve passes through 1.5 at half time
    // and returns to 1 at the end.
    pulse->animationCurve = AnimationCurve({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}});
    // Sample applies a factor directly, without a frame. Were the curve's result clamped to 1, the
    // scale would stop at 2 here.
    pulse->Sample(0.5f, false);
    EXPECT_FLOAT_EQ(o->transform().localScale().x, 2.5f) << "overshoot: 1 + 1.5 * (2 - 1)";
    pulse->Sample(1, true);
    EXPECT_FLOAT_EQ(o->transform().localScale().x, 2);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0.3f) << "no keys: unchanged";
    EXPECT_NEAR(AnimationCurve::Linear().Evaluate(0.3f), 0.3f, 1e-6);
    // Every comparison with a NaN is false, so a search for the surrounding keys cannot place it
    // and it needs an answer of its own.
    EXPECT_EQ(AnimationCurve::Linear().Evaluate(std::numeric_limits<float>::quiet_NaN()), 0)
        << "not a number: the first key";
}

// A tween taken off its object and made again later with the first one's timing shows, frame
// by frame, exactly what the first shows: running, stopped with its object, or not yet begun.
TEST(UITweener, ATweenGivenAnothersTimingGoesOnExactlyAsTheOtherDoes) {
    using S = UITweener::Style;
    struct Case {
        const char* what;
        S style;
        float delay;
        bool stoppedWhileCopied;  // the first one's object is inactive when its timing is taken
    } cases[] = {
        {"a loop", S::Loop, 0, false},
        {"back and forth", S::PingPong, 0, false},
        {"back and forth, stopped with its object", S::PingPong, 0.3f, true},
        {"a loop still in its delay", S::Loop, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessStepper stepper;
        const auto make = [&](const char* name) {
            GameObject* o = GameObject::Create(name);
            TweenPosition* t = TweenPosition::Begin(*o, 1.3f, {100, 40, 0});
            t->style = c.style;
            t->delay = c.delay;
            return t;
        };
        TweenPosition* first = make("first");
        // 187 frames against 78 for a pass of 1.3 s, so the tweens without a delay are well into
        // their third pass, where a lost pass count or direction would show.
        stepper.runFrames(kSecond * 3 + 7);
        if (c.stoppedWhileCopied) first->gameObject().SetActive(false);
        stepper.runFrames(11);
        // No frame runs between taking the timing and giving it to the second tween, so both stand
        // at the same moment.
        const UITweener::Timing timing = first->timing();
        TweenPosition* second = make("second");
        // Both objects need the same active state, or one would move while the other stands still.
        second->gameObject().SetActive(first->gameObject().activeSelf());
        second->setTiming(timing);
        for (int frame = 0; frame < kSecond * 4; ++frame) {
            // Up to here the stopped pair must hold still, and from here go on alike. The delay of
            // 5 s, 300 frames with 198 gone, runs out later in this loop, so its start is compared
            // too.
            if (frame == kSecond) {
                first->gameObject().SetActive(true);
                second->gameObject().SetActive(true);
            }
            // Compared before the first step, so setTiming must place the object itself. Equality
            // is exact because even a small rounding difference would mean the two do not share
            // the same timing.
            ASSERT_EQ(second->transform().localPosition(), first->transform().localPosition())
                << "frame " << frame;
            ASSERT_EQ(second->tweenFactor(), first->tweenFactor()) << "frame " << frame;
            stepper.runFrames(1);
        }
    }
}
