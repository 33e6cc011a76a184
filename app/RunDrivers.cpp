/*
 * Ties the sound backend's installation to the window's lifetime and steps a frame driver until
 * its run is over.
 */
#include "app/RunDrivers.h"

#include "platform/audio/AudioOutput.h"
#include "platform/system/StartupTrace.h"
#include "platform/system/StopSignals.h"

SoundWindow::InstalledSound::InstalledSound() {
    AudioOutput::install(&backend);
    StartupTrace::Mark("audio");
}

SoundWindow::InstalledSound::~InstalledSound() {
    AudioOutput::install(nullptr);
}

bool RunFrames(FrameDriver& driver, const std::function<bool()>& done) {
    bool ended = false;
    while (!done() && !StopSignals::receivedSignal())
        if (!driver.StepFrame()) {
            ended = true;
            break;
        }
    // Reached on every normal way out, even when done was true before the first frame.
    driver.Stop();
    return ended;
}
