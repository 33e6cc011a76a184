#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/headless/HeadlessStepper.h"

namespace {
// Notes the frame in which each kind of delay comes due.
struct Timer : Component {
    long start = 0;
    long callback = -1, gameWait = -1, realWait = -1;
    long frame() const { return Engine::current().time().frameCount - start; }
    void Fire() { callback = frame(); }
    Routine Game(float seconds) {
        co_await WaitForSeconds(seconds);
        gameWait = frame();
    }
    Routine Real(float seconds) {
        co_await WaitForSecondsRealtime(seconds);
        realWait = frame();
    }
};
}  // namespace

// At 60 frames a second, a delay of a whole number of frames lasts exactly that many, even
// though the delay is a float a little above the decimal it stands for.
TEST(DueTime, AWholeNumberOfFramesLastsExactlyThatMany) {
    struct Case {
        float seconds;
        long frames;
    };
    const Case cases[] = {{0.1f, 6}, {0.5f, 30}, {1.0f, 60}, {1.1f, 66}, {3.1f, 186}, {0.08f, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s");
        HeadlessStepper stepper;
        stepper.runFrames(7);  // the clocks are no longer whole
        GameObject* object = GameObject::Create("timer");
        GameObject* doomed = GameObject::Create("doomed");
        Timer* t = object->AddComponent<Timer>();
        t->start = Engine::current().time().frameCount;
        t->Invoke("Fire", c.seconds, &Timer::Fire);
        t->StartRoutine(t->Game(c.seconds));
        t->StartRoutine(t->Real(c.seconds));
        Object::Destroy(doomed, c.seconds);
        Ref<GameObject> watched = doomed;
        long destroyed = -1;
        for (long i = 1; i <= c.frames + 2; ++i) {
            stepper.runFrames(1);
            if (!watched && destroyed < 0) destroyed = i;
        }
        EXPECT_EQ(t->callback, c.frames);
        EXPECT_EQ(t->gameWait, c.frames);
        EXPECT_EQ(t->realWait, c.frames);
        EXPECT_EQ(destroyed, c.frames);
    }
}

TEST(DueTime, APositiveDelayStandsStillWhileTheClockDoes) {
    HeadlessStepper stepper;
    Timer* t = GameObject::Create("timer")->AddComponent<Timer>();
    stepper.engine().setTimeScale(0);
    t->Invoke("Fire", 0.000001f, &Timer::Fire);
    t->StartRoutine(t->Game(0.000001f));
    stepper.runFrames(100);
    EXPECT_EQ(t->callback, -1);
    EXPECT_EQ(t->gameWait, -1);
}
