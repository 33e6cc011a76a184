/*
 * Drives the engine frame by frame on a manual clock, with no waiting for real time. StepFrame and
 * runSeconds both go through runFrames, but only StepFrame heeds a request to quit.
 */
#include "platform/headless/HeadlessStepper.h"

#include <cmath>
#include <stdexcept>

#include "platform/system/Application.h"

HeadlessStepper::HeadlessStepper(Options options)
    : clock_(ManualClock::FixedWallStart(options.seed)),
      engineClock_(options.wrapClock ? options.wrapClock(clock_) : nullptr),
      engine_(engineClock_ ? *engineClock_ : clock_, options.seed),
      throwOnError_(options.throwOnError) {}

void HeadlessStepper::runFrames(long frames) {
    for (long i = 0; i < frames; ++i) {
        // The count before the frame is also the index of the first error the frame adds.
        const size_t errorsBefore = engine_.uncaughtErrors().size();
        clock_.advance(kFrameLength);
        engine_.Frame();
        if (throwOnError_ && engine_.uncaughtErrors().size() > errorsBefore)
            throw std::runtime_error(engine_.uncaughtErrors()[errorsBefore]);
    }
}

bool HeadlessStepper::StepFrame() {
    if (Application::quitRequested()) return false;
    runFrames(1);
    return true;
}

// Repeated calls raise the quit event once.
void HeadlessStepper::Stop() {
    if (stopped_) return;
    stopped_ = true;
    engine_.RaiseApplicationQuit();
}

void HeadlessStepper::runSeconds(double seconds) {
    runFrames(FramesIn(seconds));
}

long HeadlessStepper::FramesIn(double seconds) {
    // Rounds up: 0.51 s is 30.6 frames, so 31. The small allowance keeps a rounding error just
    // above a whole number from adding a frame.
    return static_cast<long>(std::ceil(seconds / kFrameLength - 1e-9));
}
