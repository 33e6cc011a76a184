#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/HeroScript.h"
#include "game/ParallaxBgScript.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/UILabel.h"
#include "scenes/InGameScene.h"
#include "scenes/SplashScene.h"
#include "screens/SaveProblemNotice.h"
#include "storage/Settings.h"
#include "tests/scenes/SceneDriver.h"
#include "tests/support/FileSizeLimit.h"

namespace {
// The real scenes headless, on a data folder whose disk starts refusing writes mid-run.
class SaveFailure : public ::testing::Test {
protected:
    void SetUp() override {
        stepper.engine().LoadScene(SplashScene::kName);
        stepper.runFrames(30);
        if (GameObject::Find("PrivacyContainer")) tap("PrivacyOkButton");
        tap("PlayButton");
        stepper.runFrames(1);
        ASSERT_EQ(stepper.engine().activeSceneName(), InGameScene::kName);
    }
    void tap(const std::string& name) {
        ASSERT_TRUE(driver.tap(name));
        stepper.runFrames(1);
    }
    HeroScript& hero() { return *GameObject::Find("Hero")->GetComponent<HeroScript>(); }
    // The notice's text while it shows; nothing while it is hidden.
    std::optional<std::string> notice() {
        std::optional<std::string> text;
        scenes_test::forEachObject(stepper.engine(), [&](GameObject& o) {
            if (o.name() == "lbl_SaveProblem" && o.activeInHierarchy())
                text = o.GetComponent<UILabel>()->text;
        });
        return text;
    }
    // What the next start would load.
    static PreferenceStore stored() {
        return PreferenceStore(DataPaths::dataDir(), PreferenceStore::Syncing::OnFlush);
    }
    void climb(int hops) {
        for (int i = 0; i < hops && !hero().isDeath; ++i) {
            tap(i % 2 ? "LeftButton" : "RightButton");
            stepper.runFrames(9);
        }
    }

    HeadlessStepper stepper;
    scenes_test::SceneDriver driver{stepper.engine()};
};

// The run goes on from memory to its game over, the notice says why nothing is saved, the
// disk keeps one whole earlier state, and the first commit that works again stores the
// game's state and takes the notice away.
TEST_F(SaveFailure, TheRunGoesOnWithTheNoticeAndTheNextWorkingCommitStoresEverything) {
    climb(6);
    ASSERT_TRUE(Settings::get().sync());
    EXPECT_FALSE(notice());
    const int scoreBefore = Settings::get().iCurrentScore();
    {
        const FileSizeLimit full(1);
        climb(12);
        EXPECT_GT(Settings::get().iCurrentScore(), scoreBefore) << "the score runs on in memory";
        EXPECT_EQ(notice(), std::optional<std::string>("Cannot save your progress: File too large"));
        const PreferenceStore disk = stored();
        EXPECT_EQ(disk.GetInt("CURRENT_SCORE"), scoreBefore);
        EXPECT_GE(disk.GetInt("BEST_SCORE"), disk.GetInt("CURRENT_SCORE"));
        for (int i = 0; i < 400 && !hero().isDeath; ++i) {
            tap("LeftButton");
            stepper.runFrames(17);
        }
        ASSERT_TRUE(hero().isDeath);
        // Through the save-me offer, when one comes, to the game-over screen.
        for (int i = 0; i < 20 && !GameObject::Find("GameOverScreen"); ++i) stepper.runSeconds(0.5);
        ASSERT_TRUE(GameObject::Find("GameOverScreen")) << "the crash still ends the run";
    }
    EXPECT_TRUE(stepper.engine().uncaughtErrors().empty());
    tap("PlayButton");
    climb(2);
    ASSERT_TRUE(Settings::get().sync());
    stepper.runFrames(1);
    EXPECT_FALSE(notice()) << "saving works again";
    const PreferenceStore disk = stored();
    EXPECT_EQ(disk.GetInt("CURRENT_SCORE"), Settings::get().iCurrentScore());
    EXPECT_EQ(disk.GetInt("BEST_SCORE"), Settings::get().iBestScore());
    EXPECT_EQ(disk.GetInt("COINS_COUNT"), Settings::get().iCoin());
}

// The current and the best score of a climbing step are one commit: the stored pair is
// always one the game had.
TEST_F(SaveFailure, AClimbingStepStoresItsTwoScoresInOneCommit) {
    auto* course = GameObject::Find("ParllexaPlatForm")->GetComponent<ParallaxBgScript>();
    ASSERT_NE(course, nullptr);
    const int best = Settings::get().iBestScore();
    const auto commits = PreferenceStore::shared().commits();
    course->UpdateScore(best + 25);
    EXPECT_EQ(PreferenceStore::shared().commits(), commits + 1);
    const PreferenceStore disk = stored();
    EXPECT_EQ(disk.GetInt("CURRENT_SCORE"), best + 25);
    EXPECT_EQ(disk.GetInt("BEST_SCORE"), best + 25);
}
}  // namespace
