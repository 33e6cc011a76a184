#include <gtest/gtest.h>

#include <string>

#include "ads/AdController.h"
#include "game/HeroScript.h"
#include "platform/core/Time.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/ui/UILabel.h"
#include "scenes/InGameScene.h"
#include "scenes/SplashScene.h"
#include "tests/scenes/SceneDriver.h"

namespace {
constexpr const char* kPersistent[] = {"GameManager", "AdsAndroidManager", "LoopBGSoundManager"};

// The real scenes, headless: errors in any hook fail the test (the stepper throws them).
class SceneFlow : public ::testing::Test {
protected:
    void SetUp() override { stepper.engine().LoadScene(SplashScene::kName); }
    Engine& engine() { return stepper.engine(); }
    void tap(const std::string& name) {
        ASSERT_TRUE(driver.tap(name));
        stepper.runFrames(1);
    }
    // A tap on a button of a screen of play once the screen takes presses.
    void tapOnceSettled(const std::string& name) {
        for (int i = 0; i < 120 && !driver.takesPresses(name); ++i) stepper.runFrames(1);
        tap(name);
    }
    void fromMenuToGame() {
        stepper.runFrames(30);
        if (GameObject::Find("PrivacyContainer")) tap("PrivacyOkButton");
        tap("PlayButton");
        stepper.runFrames(1);
        ASSERT_EQ(engine().activeSceneName(), InGameScene::kName);
    }
    HeroScript& hero() { return *GameObject::Find("Hero")->GetComponent<HeroScript>(); }

    HeadlessStepper stepper;
    scenes_test::SceneDriver driver{stepper.engine()};
};

TEST_F(SceneFlow, BothScenesRunFiveSecondsWithoutErrors) {
    stepper.runFrames(300);
    fromMenuToGame();
    // A round is one tap frame plus 29 more, so ten rounds make 300 frames. Between a crash and
    // its game-over screen nothing is tapped.
    for (int i = 0; i < 10; ++i) {
        if (GameObject::Find("GameOverScreen"))
            tap("PlayButton");
        else if (!hero().isDeath)
            tap(i % 2 ? "LeftButton" : "RightButton");
        stepper.runFrames(29);
    }
    EXPECT_TRUE(engine().uncaughtErrors().empty());
}

TEST_F(SceneFlow, TwoRoundTripsKeepOneCopyOfEachPersistentObject) {
    const AdController* ads = AdController::Instance.get();
    for (int trip = 0; trip < 2; ++trip) {
        fromMenuToGame();
        stepper.runFrames(30);
        tap("PauseButton");
        tapOnceSettled("ExitButton");
        stepper.runFrames(1);
        ASSERT_EQ(engine().activeSceneName(), SplashScene::kName) << "trip " << trip;
        for (const char* name : kPersistent)
            EXPECT_EQ(scenes_test::objectsNamed(engine(), name).size(), 1u) << name << ", trip " << trip;
    }
    EXPECT_EQ(AdController::Instance.get(), ads);
    EXPECT_EQ(Time::timeScale(), 1.f);
}

// The tap areas take every tap on their half of the lower screen, the pause button and
// the screens take theirs above them.
TEST_F(SceneFlow, TheTapAreasCoverTheLowerHalvesAndTheWindowsBarsUnderThePauseButtonAndScreens) {
    fromMenuToGame();
    struct Case {
        Vector2 point;
        const char* hit;
    };
    for (const Case& c :
         {Case{{-355, -635}, "LeftButton"}, Case{{-5, 430}, "LeftButton"}, Case{{-200, -195}, "LeftButton"},
          Case{{5, -635}, "RightButton"}, Case{{355, 430}, "RightButton"}, Case{{200, 0}, "RightButton"},
          // In the window's bars, beside the layout or above and below it, by the side of the centre line.
          Case{{-500, 600}, "LeftButton"}, Case{{-20, 700}, "LeftButton"}, Case{{900, -600}, "RightButton"},
          Case{{20, -700}, "RightButton"}}) {
        GameObject* hit = scenes_test::hitAt(c.point);
        EXPECT_EQ(hit ? hit->name() : "nothing", c.hit) << c.point.x << ", " << c.point.y;
    }
    tap("PauseButton");
    ASSERT_TRUE(GameObject::Find("PauseScreen"));
    GameObject* covered = scenes_test::hitAt({-200, -500});
    EXPECT_EQ(covered ? covered->name() : "nothing", "Backdrop") << "the pause screen takes the taps";
    GameObject* inBar = scenes_test::hitAt({-500, 0});
    EXPECT_EQ(inBar ? inBar->name() : "nothing", "Backdrop") << "those in the bars too";
}

// A run that ends below a score of 400 ends on the game-over screen, whose play button
// starts the next run.
TEST_F(SceneFlow, ACrashBringsTheGameOverScreenAndPlayStartsAFreshRun) {
    fromMenuToGame();
    for (int i = 0; i < 200 && !hero().isDeath; ++i) {
        tap("LeftButton");
        stepper.runFrames(17);
    }
    ASSERT_TRUE(hero().isDeath) << "the drone drifting left meets an obstacle";
    stepper.runSeconds(1.6);
    ASSERT_TRUE(GameObject::Find("GameOverScreen"));
    const std::string score = GameObject::Find("lbl_CurrentScore")->GetComponent<UILabel>()->text;
    EXPECT_EQ(score.rfind("Your Score : ", 0), 0u) << score;
    tapOnceSettled("PlayButton");
    EXPECT_FALSE(hero().isDeath);
    EXPECT_FALSE(GameObject::Find("GameOverScreen"));
    EXPECT_EQ(Time::timeScale(), 1.f);
}
}  // namespace
