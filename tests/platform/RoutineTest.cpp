/*
 * Tests coroutines owned by a component: when their parts run, which clock their waits follow and
 * what ends them early. Runner's routines write to its log as they go, and StartRoutine runs a
 * routine up to its first wait before it returns; the stepper's frames then resume it. Besides the
 * log, the tests watch the count of live frames and the engine's count of pending routines, so a
 * routine that stopped but was never freed shows up too.
 */
#include <gtest/gtest.h>

#include "platform/backend/HeadlessStepper.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace {
// Counts live coroutine frames: a local of this type dies with its frame.
struct FrameSentinel {
    int* live;
    explicit FrameSentinel(int* live) : live(live) { ++*live; }
    ~FrameSentinel() { --*live; }
};

struct Runner : Component {
    std::vector<std::string> log;
    int liveFrames = 0;

    // Logs each number before its wait, so Countdown(3, 0.5) writes 3 at once, 2 and 1 at
    // half-second steps and GO after about 1.5 seconds.
    Routine Countdown(int from, float step) {
        FrameSentinel s(&liveFrames);
        for (int i = from; i > 0; --i) {
            log.push_back(std::to_string(i));
            co_await WaitForSeconds(step);
        }
        log.push_back("GO");
    }
    Routine RealTime(float seconds) {
        FrameSentinel s(&liveFrames);
        co_await WaitForSecondsRealtime(seconds);
        log.push_back("real");
    }
    Routine Frames() {
        log.push_back("f0");
        co_await WaitForFrame{};
        log.push_back("f1:" + std::to_string(Time::frameCount()));
    }
    // Only the pointer is kept in the coroutine, so the flag must live until the wait is over.
    Routine Until(const bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        log.push_back("until");
    }
    Routine DeactivateSelf() {
        co_await WaitForFrame{};
        gameObject().SetActive(false);
        log.push_back("after deactivate");  // the routine runs on to its next wait
        co_await WaitForFrame{};
        log.push_back("never");
    }
    Routine FailEarly() {
        // The co_return is never reached, but it makes this function a coroutine, so the error
        // comes out of a routine's body and not out of a plain call.
        throw std::runtime_error("early");
        co_return;
    }
};

class Routines : public ::testing::Test {
protected:
    // Members are built in the order of declaration, so the stepper is there before the first
    // object is created.
    HeadlessStepper stepper;
    GameObject* object = GameObject::Create("o");
    Runner* runner = object->AddComponent<Runner>();
};
}  // namespace

TEST_F(Routines, TheFirstPartRunsInsideStartAndWaitsUseGameTime) {
    runner->StartRoutine(runner->Countdown(3, 0.5f));
    EXPECT_EQ(runner->log, (std::vector<std::string>{"3"}));
    // Just past the first wait of 0.5 seconds, so "2" has been added and "1" is not yet due.
    stepper.runSeconds(0.52);
    EXPECT_EQ(runner->log.size(), 2u);
    Time::setTimeScale(0);
    stepper.runSeconds(3);
    EXPECT_EQ(runner->log.size(), 2u) << "game-time waits stand still at scale 0";
    Time::setTimeScale(1);
    // Brings the game time to about 1.6 seconds, past the last two waits. The 3 seconds at scale 0
    // count for nothing.
    stepper.runSeconds(1.1);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"3", "2", "1", "GO"}));
    EXPECT_EQ(runner->liveFrames, 0);
}

TEST_F(Routines, RealTimeWaitsKeepTheirPaceAtAnyScale) {
    Time::setTimeScale(0.000001f);
    runner->StartRoutine(runner->RealTime(1));
    stepper.runSeconds(0.9);
    EXPECT_TRUE(runner->log.empty());
    stepper.runSeconds(0.2);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"real"}));
}

TEST_F(Routines, FrameAndConditionWaits) {
    bool flag = true;  // already true: still waits into the next frame
    // Brings the frame count to 1, so a routine resumed in the following frame logs "f1:2".
    stepper.runFrames(1);
    runner->StartRoutine(runner->Frames());
    runner->StartRoutine(runner->Until(&flag));
    EXPECT_EQ(runner->log, (std::vector<std::string>{"f0"}));
    stepper.runFrames(1);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"f0", "f1:2", "until"}));
}

TEST_F(Routines, SeveralRunAtOnceAndOneCanBeStopped) {
    auto first = runner->StartRoutine(runner->Countdown(2, 0.1f));
    runner->StartRoutine(runner->Countdown(2, 0.1f));
    EXPECT_EQ(runner->liveFrames, 2);
    runner->StopRoutine(first);
    stepper.runFrames(1);
    EXPECT_EQ(runner->liveFrames, 1);
    // Longer than the 0.2 seconds the remaining countdown needs. A single GO shows that the
    // stopped one never went on.
    stepper.runSeconds(0.5);
    EXPECT_EQ(std::count(runner->log.begin(), runner->log.end(), "GO"), 1);
}

TEST_F(Routines, TheyEndWithTheirOwner) {
    // Both waits are far longer than the test, so neither routine can end by itself.
    runner->StartRoutine(runner->Countdown(100, 0.1f));
    runner->StartRoutine(runner->RealTime(100));
    EXPECT_EQ(runner->liveFrames, 2);
    // The runner goes with its object, so from here on only the engine's count may be read, not
    // liveFrames.
    Object::Destroy(object);
    stepper.runFrames(2);
    // The component is gone; its frames were destroyed, not resumed (a resume would crash
    // under the sanitizers or write into freed memory).
    EXPECT_EQ(stepper.engine().routines().pendingCount(), 0u);
}

TEST_F(Routines, DeactivationStopsThemEvenFromInside) {
    runner->StartRoutine(runner->DeactivateSelf());
    runner->StartRoutine(runner->Countdown(100, 0.1f));
    stepper.runFrames(3);
    // Switching the object on again must not revive the routines that deactivation stopped.
    object->SetActive(true);
    stepper.runFrames(3);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"100", "after deactivate"}));
    EXPECT_EQ(runner->liveFrames, 0);
    EXPECT_EQ(stepper.engine().routines().pendingCount(), 0u);
}

TEST_F(Routines, AnErrorBeforeTheFirstWaitReachesTheCaller) {
    EXPECT_THROW(runner->StartRoutine(runner->FailEarly()), std::runtime_error);
    EXPECT_EQ(stepper.engine().routines().pendingCount(), 0u);
}

TEST_F(Routines, InactiveObjectsStartNone) {
    object->SetActive(false);
    // Countdown logs before its first wait, so the empty log shows that not even its first part
    // ran. The caller gets a default handle.
    EXPECT_EQ(runner->StartRoutine(runner->Countdown(1, 1)), RoutineHandle{});
    EXPECT_TRUE(runner->log.empty());
}
