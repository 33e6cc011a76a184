#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/HeadlessStepper.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIToast.h"
#include "platform/ui/UIWidget.h"
#include "scenes/InGameScene.h"
#include "scenes/SplashScene.h"
#include "tests/scenes/SceneDriver.h"

// Where the screens' pieces lie, in layout units, as they are drawn: the menu's overlays
// clear of its icon row, the captions of a row of buttons in one line, the link's toast
// clear of the figures along the top.
namespace {
// The rectangle an object's own widget is drawn in, in layout units; none when not drawn.
std::optional<UIRect> drawnRect(const GameObject& object) {
    for (const UIDrawList::WidgetItem& item : UIRoot::Collect().widgets()) {
        if (&item.widget->gameObject() != &object) continue;
        return item.basis.Map(item.widget->localRect()).bounds();
    }
    return std::nullopt;
}

// The gap between two rectangles along y; negative where they overlap in y.
float verticalGap(const UIRect& a, const UIRect& b) {
    return std::max(a.yMin - b.yMax, b.yMin - a.yMax);
}

bool overlap(const UIRect& a, const UIRect& b) {
    return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

class ScreenLayout : public ::testing::Test {
protected:
    GameObject& only(const std::string& name) {
        GameObject* found = driver.active(name);
        if (!found) throw std::runtime_error("no " + name);
        return *found;
    }
    GameObject& child(GameObject& parent, const std::string& name) {
        for (size_t i = 0; i < parent.childCount(); ++i)
            if (parent.child(i)->name() == name) return *parent.child(i);
        throw std::runtime_error(parent.name() + " has no " + name);
    }
    UIRect rect(const GameObject& object) {
        const std::optional<UIRect> r = drawnRect(object);
        if (!r) throw std::runtime_error(object.name() + " is not drawn");
        return *r;
    }
    void show(const char* name, bool shown) {
        for (GameObject* o : scenes_test::objectsNamed(stepper.engine(), name)) o->SetActive(shown);
    }

    HeadlessStepper stepper;
    scenes_test::SceneDriver driver{stepper.engine()};
};
}  // namespace

// Each of the menu's overlays keeps a clear gap above the icon row under it.
TEST_F(ScreenLayout, TheMenusOverlaysStayClearOfItsIconRow) {
    constexpr float kClearance = 16;
    stepper.engine().LoadScene(SplashScene::kName);
    stepper.runFrames(2);
    for (const char* screen : {SplashScene::kPrivacyScreen, SplashScene::kSettingsScreen,
                               SplashScene::kRateUsScreen, SplashScene::kMoreGamesScreen}) {
        for (const char* other : {SplashScene::kPrivacyScreen, SplashScene::kSettingsScreen,
                                  SplashScene::kRateUsScreen, SplashScene::kMoreGamesScreen})
            show(other, other == std::string(screen));
        stepper.runFrames(60);
        const UIRect panel = rect(child(only(screen), "Panel"));
        for (const char* icon : {"SettingsButton", "MoreButton", "QuitButton"})
            EXPECT_GE(verticalGap(panel, rect(only(icon))), kClearance) << screen << " over " << icon;
    }
}

// The save notice's two lines above the banner leave the icon row's captions in sight.
TEST_F(ScreenLayout, TheMenusIconRowLeavesRoomForTheSaveNotice) {
    stepper.engine().LoadScene(SplashScene::kName);
    stepper.runFrames(2);
    show("lbl_SaveProblem", true);  // as the notice shows it, without waiting for a failure
    const UIRect notice = rect(only("lbl_SaveProblem"));
    for (const char* icon : {"SettingsButton", "MoreButton", "QuitButton"})
        EXPECT_GE(verticalGap(rect(child(only(icon), "Caption")), notice), 0) << icon;
}

// The captions of a row of icon buttons sit in one line, whatever the buttons' sizes.
TEST_F(ScreenLayout, TheCaptionsOfARowOfButtonsSitInOneLine) {
    stepper.engine().LoadScene(InGameScene::kName);
    stepper.runFrames(2);
    const struct {
        const char* screen;
        const char *left, *right;
    } rows[] = {
        {InGameScene::kGameOverScreen, "PlayButton", "GameOverMenuButton"},
        {InGameScene::kPauseScreen, "ResumeButton", "ExitButton"},
        {InGameScene::kSaveMeScreen, "CoinButton", "WatchVideoButton"},
    };
    for (const auto& row : rows) {
        show(row.screen, true);
        stepper.runFrames(60);
        const UIRect left = rect(child(only(row.left), "Caption")),
                     right = rect(child(only(row.right), "Caption"));
        EXPECT_NEAR((left.yMin + left.yMax) / 2, (right.yMin + right.yMax) / 2, 0.5f) << row.screen;
        show(row.screen, false);
    }
}

// On the menu, the captions of Daily and Records, beside the larger play button, stand in
// line with its own.
TEST_F(ScreenLayout, TheMenusDailyAndRecordsCaptionsStandInLineWithPlays) {
    stepper.engine().LoadScene(SplashScene::kName);
    stepper.runFrames(2);
    const UIRect play = rect(child(only("PlayButton"), "Caption"));
    for (const char* beside : {"DailyButton", "RecordsButton"}) {
        const UIRect caption = rect(child(only(beside), "Caption"));
        EXPECT_NEAR((caption.yMin + caption.yMax) / 2, (play.yMin + play.yMax) / 2, 0.5f) << beside;
    }
}

// The toast of a link that could not open leaves the coins and the best score in sight, in
// the menu that opens links and in the run that may start while it shows.
TEST_F(ScreenLayout, TheLinksToastLeavesTheFiguresAlongTheTopInSight) {
    const struct {
        const char* scene;
        std::vector<const char*> figures;
    } scenes[] = {
        {SplashScene::kName, {"CoinImage", "lbl_CoinCount", "lbl_BestScore"}},
        {InGameScene::kName,
         {"CoinImage", "lbl_CoinCount", "lbl_LevelCount", "BestCaption", "lbl_HeightScoreCount",
          "PauseButton"}},
    };
    for (const auto& scene : scenes) {
        stepper.engine().LoadScene(scene.scene);
        stepper.runFrames(2);
        UIToast::Show({"Could not open a browser. The page is", "https://drone-climb.example/apps",
                       "(copied to the clipboard)"});
        stepper.runFrames(1);
        const UIRect box = rect(child(only(UIToast::kName), "Box"));
        for (const char* figure : scene.figures)
            EXPECT_FALSE(overlap(box, rect(only(figure)))) << scene.scene << ": " << figure;
    }
}
