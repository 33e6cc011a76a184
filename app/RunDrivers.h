#pragma once
#include <functional>

#include "platform/audio/MixerAudioBackend.h"
#include "platform/core/FrameDriver.h"
#include "platform/window/WindowRunner.h"

// The program's window, with its sound: the sound is installed before the window's engine
// is made and removed after it is gone, since the engine's teardown still stops sources.
class SoundWindow final : public FrameDriver {
public:
    explicit SoundWindow(WindowRunner::Options options) : window_(std::move(options)) {}

    WindowRunner& window() { return window_; }
    Engine& engine() override { return window_.engine(); }
    bool StepFrame() override { return window_.StepFrame(); }
    void Stop() override { window_.Stop(); }

private:
    struct InstalledSound {
        InstalledSound();
        ~InstalledSound();
        InstalledSound(const InstalledSound&) = delete;
        InstalledSound& operator=(const InstalledSound&) = delete;
        MixerAudioBackend backend;
    };
    InstalledSound sound_;  // declared first: made before the window and gone after it
    WindowRunner window_;
};

// How the program's modes run their frames: step until the driver cannot go on, `done`
// says so or a stop signal came (StopSignals), then stop the driver. True when the driver
// ended the run itself (the window closed, the game quit).
bool RunFrames(FrameDriver& driver, const std::function<bool()>& done);
