/*
 * Checks delayed callbacks, the game and real clocks, key input and the seeded random source by
 * stepping a headless engine. The callback tests schedule named callbacks on a component, run a
 * span of simulated time and look at what the callbacks changed. The time scale decides when a
 * positive delay comes due, whereas a zero delay needs no progress of the clock. Many lambdas
 * capture the tests' locals by reference, so they must run, if at all, while those locals live.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/headless/HeadlessStepper.h"

namespace {
struct Chain : Component {
    std::vector<double> stepTimes;
    int steps = 0;
    void Step() {
        stepTimes.push_back(Time::time());
        // Counts before testing, so the third run schedules nothing and the chain ends.
        if (++steps < 3) Invoke("Step", 0.08f, &Chain::Step);
    }
};

class Callbacks : public ::testing::Test {
protected:
    HeadlessStepper stepper;
    Chain* chain = GameObject::Create("c")->AddComponent<Chain>();
};
}  // namespace

TEST_F(Callbacks, AChainSchedulesItselfOnGameTime) {
    chain->Invoke("Step", 0, &Chain::Step);
    EXPECT_TRUE(chain->IsInvoking("Step"));
    stepper.runFrames(1);
    EXPECT_EQ(chain->steps, 1) << "a zero delay runs at the next scheduler pass";
    stepper.runSeconds(1);
    ASSERT_EQ(chain->steps, 3);
    EXPECT_FALSE(chain->IsInvoking("Step"));
    // 0.08 s is 4.8 frames, so the callback runs on the fifth, 0.0833 s later: less than a frame
    // late is accepted, early is not.
    EXPECT_NEAR(chain->stepTimes[1] - chain->stepTimes[0], 0.08, 1.0 / 60);
    EXPECT_GE(chain->stepTimes[1] - chain->stepTimes[0], 0.08 - 1e-6);
}

TEST_F(Callbacks, CancelRemovesEveryPendingCallbackOfThatNameOnThatComponent) {
    Chain* other = GameObject::Create("other")->AddComponent<Chain>();
    int a = 0, b = 0;
    chain->Invoke("A", 0.1f, [&] { ++a; });
    chain->Invoke("A", 0.2f, [&] { ++a; });
    chain->Invoke("B", 0.1f, [&] { ++b; });
    other->Invoke("A", 0.1f, [&] { ++b; });
    chain->CancelInvoke("A");
    EXPECT_FALSE(chain->IsInvoking("A"));
    EXPECT_TRUE(other->IsInvoking("A"));
    stepper.runSeconds(0.5);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
}

TEST_F(Callbacks, ACallbackCanCancelOneDueInTheSamePass) {
    int ran = 0;
    // Both are due in the same frame and the one scheduled first runs first, so the cancel reaches
    // the second when it is already due but has not had its turn.
    chain->Invoke("first", 0.05f, [&] { chain->CancelInvoke("second"); });
    chain->Invoke("second", 0.05f, [&] { ++ran; });
    stepper.runSeconds(0.2);
    EXPECT_EQ(ran, 0);
}

TEST_F(Callbacks, TimeScaleHoldsAndSlowsGameTime) {
    int ran = 0;
    chain->Invoke("x", 0.1f, [&] { ++ran; });
    Time::setTimeScale(0);
    stepper.runSeconds(5);
    EXPECT_EQ(ran, 0) << "a positive delay never comes due at scale 0";
    Time::setTimeScale(0.01f);
    stepper.runSeconds(5);
    EXPECT_EQ(ran, 0) << "at 1/100 speed, 5 s of real time are 0.05 s of game time";
    // Game time reaches (5 + 5.1) x 0.01 = 0.101 s, just past the 0.1 s delay.
    stepper.runSeconds(5.1);
    EXPECT_EQ(ran, 1);
    EXPECT_THROW(Time::setTimeScale(-1), std::invalid_argument);
}

TEST_F(Callbacks, ZeroDelayStillRunsAtScaleZero) {
    int ran = 0;
    Time::setTimeScale(0);
    chain->Invoke("now", 0, [&] { ++ran; });
    stepper.runFrames(1);
    EXPECT_EQ(ran, 1);
}

TEST(Time, ClocksAdvanceAndAHugeFrameIsClamped) {
    HeadlessStepper stepper;
    stepper.runFrames(60);
    EXPECT_NEAR(Time::time(), 1.0, 1e-4);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0, 1e-4);
    EXPECT_NEAR(Time::deltaTime(), 1.0 / 60, 1e-6);
    Time::setTimeScale(0.5f);
    stepper.runFrames(60);
    EXPECT_NEAR(Time::time(), 1.5, 1e-4);
    EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-4);

    stepper.clock().advance(30);  // a debugger stop
    stepper.runFrames(1);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 30 + 1.0 / 60, 1e-3);
    // The frame's real length is cut to the maximum first and scaled after, hence half the
    // maximum; the unscaled delta above keeps the full 30 s.
    EXPECT_NEAR(Time::deltaTime(), 0.5 * Engine::maximumDeltaTime, 1e-6);
    EXPECT_EQ(Time::frameCount(), 121);
}

TEST(Input, KeysAreDownInTheNextFrameOnly) {
    HeadlessStepper stepper;
    struct Watcher : Component {
        std::vector<long> leftFrames;
        void Update() override {
            if (Input::GetKeyDown(KeyCode::LeftArrow)) leftFrames.push_back(Time::frameCount());
        }
    };
    auto* w = GameObject::Create("w")->AddComponent<Watcher>();
    stepper.runFrames(1);
    stepper.pressKey(KeyCode::LeftArrow);
    // Frame 1 has passed, so the press is seen in frame 2; frames 3 and 4 would expose a key
    // reported down more than once.
    stepper.runFrames(3);
    EXPECT_EQ(w->leftFrames, (std::vector<long>{2}));
}

TEST(RandomSource, SeededRunsRepeatAndRangesHoldTheirBounds) {
    auto draw = [](std::uint32_t seed) {
        HeadlessStepper::Options o;
        o.seed = seed;
        HeadlessStepper stepper(o);
        std::vector<int> v;
        for (int i = 0; i < 200; ++i) v.push_back(Random::Range(0, 3));
        return v;
    };
    const auto a = draw(7);
    EXPECT_EQ(a, draw(7));
    EXPECT_NE(a, draw(8));
    EXPECT_EQ(*std::max_element(a.begin(), a.end()), 2) << "the upper bound is excluded";
    EXPECT_EQ(*std::min_element(a.begin(), a.end()), 0);
    HeadlessStepper stepper;
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        const float f = Random::Range(-1.f, 1.f);
        EXPECT_GE(f, -1.f);
        EXPECT_LE(f, 1.f);
    }
}

namespace {
// Runs `action` when the callback that holds it is let go.
struct OnRelease {
    std::function<void()> action;
    explicit OnRelease(std::function<void()> action) : action(std::move(action)) {}
    ~OnRelease() { action(); }
};
}  // namespace

TEST_F(Callbacks, ACallbackLetGoAfterItsPassMayScheduleAndCancelOthers) {
    std::vector<std::string> ran;
    for (int i = 0; i < 8; ++i) chain->Invoke("filler", 10, [] {});
    // std::function needs a copyable callable, so the guard is shared: its action runs once, when
    // the last copy of the callback is gone.
    auto release = std::make_shared<OnRelease>([&] {
        // These 64 additions and the removal of the eight fillers happen while the scheduler lets
        // go of the finished callback, so its pending set changes during that cleanup.
        for (int i = 0; i < 64; ++i)
            chain->Invoke("from a release", 0, [&ran] { ran.push_back("released"); });
        chain->CancelInvoke("filler");
    });
    chain->Invoke("once", 0, [release, &ran] { ran.push_back("once"); });
    // Leaves the callback as the only holder; otherwise the action would wait for the end of the
    // test and the fillers would still be pending below.
    release.reset();
    stepper.runFrames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"once"}));
    EXPECT_FALSE(chain->IsInvoking("filler"));
    stepper.runFrames(1);
    // One "once" plus 64 "released", which had to wait for the second pass.
    EXPECT_EQ(ran.size(), 65u);
    EXPECT_EQ(stepper.engine().timedCallbacks().pendingCount(), 0u);
}
