#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/AdSimulator.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/core/GameObject.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/system/PlatformLog.h"

// The base of the screen tests: a headless engine with the two scenes registered, the
// simulated ads (short timings, nothing closing by itself), the audio recorder, the
// platform log captured, and settings put back to a fresh install's values (the privacy
// notice already seen) in the test program's scratch data folder.
class ScreensTest : public ::testing::Test {
public:
    ScreensTest();
    ~ScreensTest() override;

    // The component in the running scene or on the persistent objects; throws when there is
    // none, which fails the test.
    template <class T>
    T& find() {
        for (const auto& root : stepper.engine().roots())
            if (T* found = root->template GetComponentInChildren<T>(true)) return *found;
        throw std::logic_error("no such component in the scene");
    }
    // The objects of that name at the top of the scene and among the persistent ones.
    std::vector<GameObject*> topLevel(const std::string& name);

    // Loads the scene and runs its first frame.
    void load(const char* scene);
    // The main menu, then the game, as a player gets there.
    void enterGame();
    // A tap at the centre of the button, through the UI's hit testing, in the next frame.
    void tap(const Ref<GameObject>& button);
    // The same once the button takes presses: a screen of play holds them back until it has
    // stood still at its place for a moment (UIPressGuard), so the frames run until then.
    void tapOnceSettled(const Ref<GameObject>& button);
    // The back key, in the next frame.
    void pressBack();
    void frames(long n) { stepper.runFrames(n); }
    void seconds(double s) { stepper.runSeconds(s); }
    // Runs frames until the condition holds (at most `limit` seconds); the seconds it took.
    double until(const std::function<bool()>& condition, double limit = 10);

    // The SDK initialised and the first loads over: the rewarded ad filled or failed.
    void adsReady(bool rewardedLoaded = true);
    // The platform log's error lines (the ad controller's) since the last call.
    std::vector<std::string> freshAdLines();

    PlatformLog::Capture log;
    HeadlessAudioBackend audio;
    HeadlessStepper stepper;
    AdSimulator& ads;

private:
    size_t adLinesSeen_ = 0;
};
