#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameDriver.h"

// Runs the engine without a window: every frame advances a manual clock by a fixed frame
// length of real time from a fixed calendar time that depends on the seed
// (ManualClock::FixedWallStart), so a run on the same seed is the same every time. Tests
// and `drone-climb --headless` drive the game with it.
class HeadlessStepper final : public FrameDriver {
public:
    static constexpr double kFrameLength = 1.0 / 60.0;
    // A run is at most this many frames, however it is given (--frames, --seconds, a
    // script's frames and seconds).
    static constexpr long kMaxFrames = INT_MAX;
    static constexpr double kMaxSeconds = static_cast<double>(kMaxFrames / 60);

    struct Options {
        std::uint32_t seed = 1;
        // Tests want a failing hook to fail the test: the first error of a frame is thrown
        // from runFrames once the frame is over.
        bool throwOnError = true;
        // The clock the engine reads, made around the stepper's manual clock (a recorder's
        // or a replay's); none: the manual clock itself.
        std::function<std::unique_ptr<Clock>(const Clock& manual)> wrapClock;
    };
    HeadlessStepper() : HeadlessStepper(Options{}) {}
    explicit HeadlessStepper(Options options);

    Engine& engine() override { return engine_; }
    // One frame; false, without one, once the game has asked to quit.
    bool StepFrame() override;
    void Stop() override;
    ManualClock& clock() { return clock_; }

    void runFrames(long frames);
    void runSeconds(double seconds);  // as many whole frames as cover `seconds`
    // The whole frames that cover `seconds`.
    static long FramesIn(double seconds);
    void pressKey(KeyCode key) { engine_.input().pressKey(key); }
    void pressPad(PadButton button) { engine_.input().pressPad(button); }
    void tap(Vector2 layoutPoint) { engine_.input().tap(layoutPoint); }
    void drag(Vector2 layoutPoint) { engine_.input().drag(layoutPoint); }

private:
    ManualClock clock_;
    std::unique_ptr<Clock> engineClock_;  // declared before the engine, which reads it
    Engine engine_;
    bool throwOnError_;
    bool stopped_ = false;
};
