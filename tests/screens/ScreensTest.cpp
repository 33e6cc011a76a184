/*
 * Sets up and drives the headless game for the screen tests. The constructor attaches the ads,
 * installs the audio recorder, registers the scenes and resets the stored state, so tests can run
 * in any order. Input goes through the stepper and is followed by a frame, in which the game
 * reacts to it; until repeats frames for things that take longer.
 */
#include "tests/screens/ScreensTest.h"

#include "platform/audio/AudioOutput.h"
#include "platform/core/Input.h"
#include "platform/core/SceneManager.h"
#include "platform/system/Application.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UIPressGuard.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIWidget.h"
#include "scenes/Scenes.h"
#include "storage/Constants.h"
#include "storage/LocalStorage.h"
#include "storage/Settings.h"
#include "tests/support/TestAdSettings.h"

// ads is bound from stepper's engine, so stepper must stay declared before it in the class.
ScreensTest::ScreensTest() : ads(AdSimulator::Attach(stepper.engine(), testAdSettings())) {
    AudioOutput::install(&audio);
    Scenes::RegisterAll(stepper.engine());
    Settings& s = Settings::get();
    s.isShowPrivacyPopup(true);
    s.isMusicOn(true);
    s.isSoundFX(true);
    s.iCoin(100);
    s.iBestScore(0);
    s.iCurrentScore(0);
    s.isRePlayActive(false);
    s.iShowStatrUpIntAdCount = 0;
    s.iShowGameOverIntAdCount = 0;
    // Deleted rather than set to 100, because a fresh install has no stored volume.
    for (const char* key : {Constants::MUSIC_VOLUME, Constants::SOUND_FX_VOLUME})
        LocalStorage::Instance().DeleteKey(key);
    Application::clearQuitRequest();
}

ScreensTest::~ScreensTest() {
    // The recorder is a member and is destroyed right after this body, so the output must let go
    // of it first.
    AudioOutput::install(nullptr);
}

std::vector<GameObject*> ScreensTest::topLevel(const std::string& name) {
    std::vector<GameObject*> found;
    for (const auto& root : stepper.engine().roots())
        if (root->name() == name) found.push_back(root.get());
    return found;
}

void ScreensTest::load(const char* scene) {
    SceneManager::LoadScene(scene);
    frames(1);
}

void ScreensTest::enterGame() {
    load("SplashScene");
    load("InGameScene");
}

void ScreensTest::tap(const Ref<GameObject>& button) {
    ASSERT_TRUE(button) << "no button";
    const UIDrawList& shown = UIRoot::Collect();
    const std::optional<Vector2> centre = shown.CentreOf(*button);
    ASSERT_TRUE(centre) << button->name() << " is not shown";
    // A button under another widget fails here, instead of the tap silently landing on what covers
    // it.
    ASSERT_EQ(shown.HitTest(*centre), button.get()) << button->name() << " is covered";
    stepper.tap(*centre);
    frames(1);
}

void ScreensTest::tapOnceSettled(const Ref<GameObject>& button) {
    ASSERT_TRUE(button) << "no button";
    until([&] { return !UIPressGuard::HoldsBack(*button); });
    tap(button);
}

void ScreensTest::pressBack() {
    stepper.pressKey(KeyCode::Escape);
    frames(1);
}

double ScreensTest::until(const std::function<bool()>& condition, double limit) {
    double waited = 0;
    while (!condition()) {
        // The limit counts frame time, not real time. Running past it records a failure but still
        // returns, so the caller goes on.
        if (waited > limit) {
            ADD_FAILURE() << "still not so after " << limit << " s";
            break;
        }
        frames(1);
        waited += HeadlessStepper::kFrameLength;
    }
    return waited;
}

void ScreensTest::adsReady(bool rewardedLoaded) {
    until([&] { return ads.initialized() && ads.runningLoads() == 3; });
    if (!rewardedLoaded) ads.FailLoads(AdFormat::Rewarded);
    ads.CompleteLoads();
    // Moves the mark past the lines of the first loads, so a test's next read starts after them.
    freshAdLines();
}

std::vector<std::string> ScreensTest::freshAdLines() {
    const std::vector<std::string> all = log.lines(PlatformLog::Level::Info);
    std::vector<std::string> news(all.begin() + static_cast<long>(adLinesSeen_), all.end());
    adLinesSeen_ = all.size();
    return news;
}
