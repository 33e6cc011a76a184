/*
 * Checks how coroutines attached to a component are started, resumed, stopped and torn down as
 * simulated frames go by. A test starts routines, steps the engine by frames or seconds and
 * compares an ordered log, so the expected vectors fix the order within a frame as well as the
 * outcome. Sentinels inside the coroutines count the frames still allocated, and pendingCount
 * shows whether the scheduler still holds any. The stepper is created before the first object
 * throughout.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/physics/BoxCollider.h"

namespace {
// Counts live coroutine frames: a local of this type dies with its frame.
struct FrameSentinel {
    // Points into the component that runs the routine, and the destructor writes through it, so a
    // frame must be destroyed before that component's memory is freed.
    int* live;
    explicit FrameSentinel(int* live) : live(live) { ++*live; }
    ~FrameSentinel() { --*live; }
};

struct Runner : Component {
    std::vector<std::string> log;
    int liveFrames = 0;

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
        throw std::runtime_error("early");
        // Unreachable, but its presence makes the function a coroutine; without it the throw would
        // leave FailEarly() itself, before StartRoutine is entered.
        co_return;
    }
};

class Routines : public ::testing::Test {
protected:
    HeadlessStepper stepper;
    GameObject* object = GameObject::Create("o");
    Runner* runner = object->AddComponent<Runner>();
};
}  // namespace

TEST_F(Routines, TheFirstPartRunsInsideStartAndWaitsUseGameTime) {
    runner->StartRoutine(runner->Countdown(3, 0.5f));
    EXPECT_EQ(runner->log, (std::vector<std::string>{"3"}));
    stepper.runSeconds(0.52);
    EXPECT_EQ(runner->log.size(), 2u);
    Time::setTimeScale(0);
    stepper.runSeconds(3);
    EXPECT_EQ(runner->log.size(), 2u) << "game-time waits stand still at scale 0";
    Time::setTimeScale(1);
    stepper.runSeconds(1.1);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"3", "2", "1", "GO"}));
    EXPECT_EQ(runner->liveFrames, 0);
}

TEST_F(Routines, RealTimeWaitsKeepTheirPaceAtAnyScale) {
    Time::setTimeScale(0.000001f);
    runner->StartRoutine(runner->RealTime(1));
    stepper.runSeconds(0.9);
    EXPECT_TRUE(runner->log.empty());
    // At this scale 1 s of game time would take a million real seconds, so only a wait on the real
    // clock can end by 1.1 s.
    stepper.runSeconds(0.2);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"real"}));
}

TEST_F(Routines, FrameAndConditionWaits) {
    bool flag = true;  // already true: still waits into the next frame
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
    // The count is read a frame after the stop, so the check holds whether the coroutine is freed
    // inside StopRoutine or at the next pass.
    stepper.runFrames(1);
    EXPECT_EQ(runner->liveFrames, 1);
    stepper.runSeconds(0.5);
    EXPECT_EQ(std::count(runner->log.begin(), runner->log.end(), "GO"), 1);
}

TEST_F(Routines, TheyEndWithTheirOwner) {
    runner->StartRoutine(runner->Countdown(100, 0.1f));
    runner->StartRoutine(runner->RealTime(100));
    EXPECT_EQ(runner->liveFrames, 2);
    Object::Destroy(object);
    // The runner may not be read after this, liveFrames included, so the check below asks the
    // scheduler instead.
    stepper.runFrames(2);
    // The component is gone; its frames were destroyed, not resumed (a resume would crash
    // under the sanitizers or write into freed memory).
    EXPECT_EQ(stepper.engine().routines().pendingCount(), 0u);
}

TEST_F(Routines, DeactivationStopsThemEvenFromInside) {
    runner->StartRoutine(runner->DeactivateSelf());
    runner->StartRoutine(runner->Countdown(100, 0.1f));
    // Three frames are 0.05 s, half of the countdown's 0.1 s step, so "100" is its only entry
    // before the first of these frames deactivates the object.
    stepper.runFrames(3);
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
    // The coroutine is created as an argument before StartRoutine refuses it, so the empty log
    // also shows that creating one runs none of its body.
    EXPECT_EQ(runner->StartRoutine(runner->Countdown(1, 1)), RoutineHandle{});
    EXPECT_TRUE(runner->log.empty());
}

namespace {
// Routines that start, stop and end others from inside their own steps.
struct Juggler : Component {
    std::vector<std::string> log;
    int liveFrames = 0;
    RoutineHandle victim;

    Routine Note(std::string what) {
        log.push_back(what);
        co_return;
    }
    // The text is taken by value because a coroutine keeps its parameters in its frame: a
    // reference would point to the caller's temporary, gone when the wait ends.
    Routine OneFrame(std::string what) {
        FrameSentinel s(&liveFrames);
        co_await WaitForFrame{};
        log.push_back(what);
    }
    Routine Forever() {
        FrameSentinel s(&liveFrames);
        while (true) co_await WaitForFrame{};
    }
    Routine Meddler() {
        FrameSentinel s(&liveFrames);
        co_await WaitForFrame{};
        StartRoutine(Note("at once"));  // ends inside Start, while the pass is running
        // The victim was started after this routine and comes later in the same pass: it is
        // stopped ahead of its turn, and the routine behind it must still run.
        StopRoutine(victim);
        StartRoutine(OneFrame("started in a step"));
        log.push_back("meddler");
        co_await WaitForFrame{};
        log.push_back("meddler again");
    }
};
}  // namespace

TEST(RoutinesInsideRoutines, StartingStoppingAndEndingDuringAPassSkipsNoneAndRunsNoneTwice) {
    HeadlessStepper stepper;
    auto* j = GameObject::Create("j")->AddComponent<Juggler>();
    j->StartRoutine(j->OneFrame("first"));  // ends in the pass before the meddler runs
    j->StartRoutine(j->Meddler());
    j->StartRoutine(j->OneFrame("after the meddler"));
    // The handle is assigned after the meddler has started, which works because Meddler reads it
    // only after its first wait.
    j->victim = j->StartRoutine(j->Forever());
    j->StartRoutine(j->OneFrame("last"));
    EXPECT_EQ(j->liveFrames, 5);

    stepper.runFrames(1);
    EXPECT_EQ(j->log, (std::vector<std::string>{"first", "at once", "meddler", "after the meddler", "last"}));
    j->log.clear();
    stepper.runFrames(1);
    EXPECT_EQ(j->log, (std::vector<std::string>{"meddler again", "started in a step"}))
        << "a routine started during a pass is first looked at in the next one";
    EXPECT_EQ(j->liveFrames, 0);
    EXPECT_EQ(stepper.engine().routines().pendingCount(), 0u);
}

namespace {
// Runs `action` when the routine frame holding it is destroyed.
struct OnTeardown {
    std::function<void()> action;
    ~OnTeardown() { action(); }
};

struct Starter : Component {
    Juggler* juggler = nullptr;
    RoutineHandle doomed;
    // Starts a routine that ends at once and one that outlives the call, then stops `doomed`,
    // whose teardown starts yet another: the scheduler is entered again from its own cleanup.
    void Meddle(const std::string& from) {
        juggler->StartRoutine(juggler->Note(from + ": at once"));
        juggler->StartRoutine(juggler->OneFrame(from + ": a frame later"));
        juggler->StopRoutine(doomed);
    }
    void OnTriggerEnter(GameObject&) override { Meddle("contact"); }
};

Routine Doomed(Juggler* j, std::string name) {
    OnTeardown t{[j, name] { j->StartRoutine(j->Note(name + " torn down")); }};
    // Never satisfied, so the frame goes only when it is stopped or ends with its owner, and the
    // teardown action runs then.
    co_await WaitUntil([] { return false; });
}
}  // namespace

TEST(RoutinesInsideRoutines, TimedCallbacksContactsAndTeardownsMayStartAndStopThem) {
    HeadlessStepper stepper;
    auto* j = GameObject::Create("j")->AddComponent<Juggler>();
    GameObject* hero = GameObject::Create("hero");
    hero->AddComponent<BoxCollider>()->isTrigger = true;
    hero->AddComponent<Rigidbody>();
    auto* starter = hero->AddComponent<Starter>();
    starter->juggler = j;
    GameObject* coin = GameObject::Create("coin");
    // Kept inactive through the first frame, so that the contact falls in the second, apart from
    // the callback case.
    coin->SetActive(false);
    coin->AddComponent<BoxCollider>();

    starter->doomed = j->StartRoutine(Doomed(j, "callback's"));
    j->Invoke("meddle", 0, [&] {
        starter->Meddle("callback");
        // A zero delay set during a pass waits for the next pass, so this text appears in the
        // second frame's log. The inner lambda refers to the test's own j and may outlive the
        // outer callback.
        j->Invoke("again", 0, [&] { j->log.push_back("callback scheduled in a callback"); });
    });
    stepper.runFrames(1);
    EXPECT_EQ(j->log, (std::vector<std::string>{"callback: at once", "callback's torn down"}));

    j->log.clear();
    starter->doomed = j->StartRoutine(Doomed(j, "contact's"));
    coin->SetActive(true);
    // The expected order follows the frame: timed callbacks, then waiting routines, then contacts.
    stepper.runFrames(1);
    EXPECT_EQ(j->log, (std::vector<std::string>{"callback scheduled in a callback", "callback: a frame later",
                                                "contact: at once", "contact's torn down"}));
    stepper.runFrames(1);
    EXPECT_EQ(j->log.back(), "contact: a frame later");
    EXPECT_EQ(j->liveFrames, 0);
    EXPECT_EQ(stepper.engine().routines().pendingCount(), 0u);
}
