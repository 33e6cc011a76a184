#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/DailyCourse.h"
#include "game/HeroScript.h"
#include "game/ParallaxBgScript.h"
#include "platform/dialog/AlertDialog.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UIFocusGroup.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIToast.h"
#include "platform/ui/UIViewport.h"
#include "scenes/InGameScene.h"
#include "scenes/SplashScene.h"
#include "screens/RecordsActions.h"
#include "screens/RecordsScreen.h"
#include "tests/scenes/RecordsFixture.h"
#include "tests/scenes/SceneDriver.h"
#include "ui/BarPlot.h"

// The Records screen on the real scenes, headless, reading the run history of the test's
// data folder: its boards, Watch, the daily dates, Stats, the back key, and its way in from
// the menu and from game over; and the menu's Daily button.
namespace {
using records_test::daysAgo;
using records_test::PastRun;

class Records : public ::testing::Test {
protected:
    void SetUp() override {
        stepper.engine().LoadScene(SplashScene::kName);
        stepper.runFrames(2);
        if (GameObject::Find("PrivacyOkButton")) tap("PrivacyOkButton");
    }
    void TearDown() override { RecordsActions::install(nullptr); }
    void tap(const std::string& name) {
        ASSERT_TRUE(driver.tap(name));
        stepper.runFrames(1);
    }
    void back() {
        stepper.pressKey(KeyCode::Escape);
        stepper.runFrames(1);
    }
    std::string text(const std::string& name) { return driver.active(name)->GetComponent<UILabel>()->text; }
    RecordsScreen& records() { return *GameObject::Find("Records")->GetComponent<RecordsScreen>(); }
    // The rows shown, as "rank score date mark".
    std::vector<std::string> rows() {
        std::vector<std::string> shown;
        for (const RecordsScreen::Row& row : records().m_Rows)
            if (row.object->activeInHierarchy())
                shown.push_back(row.rank->text + " " + row.score->text + " " + row.date->text + " " +
                                row.mark->text);
        return shown;
    }
    HeroScript& hero() { return *GameObject::Find("Hero")->GetComponent<HeroScript>(); }

    HeadlessStepper stepper;
    scenes_test::SceneDriver driver{stepper.engine()};
};

// The targets that take presses under `screen` (its backdrop aside), as their widgets'
// rectangles in layout units.
std::vector<std::pair<std::string, UIRect>> targetsUnder(const GameObject& screen) {
    std::vector<std::pair<std::string, UIRect>> targets;
    for (const UIDrawList::WidgetItem& item : UIRoot::Collect().widgets()) {
        const GameObject& object = item.widget->gameObject();
        const auto* listener = object.GetComponent<UIClickListener>();
        if (!listener || !listener->enabled() || object.name() == "Backdrop") continue;
        bool under = false;
        for (const GameObject* o = &object; o && !under; o = o->parent()) under = o == &screen;
        if (!under) continue;
        const UIRect r = item.widget->localRect();
        const Vector2 a = item.basis.Map(r.xMin, r.yMin), b = item.basis.Map(r.xMax, r.yMax);
        targets.emplace_back(object.name(), UIRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                                   std::max(a.y, b.y)});
    }
    return targets;
}

// Every target at least 44 x 44 pixels and 8 apart on a page 360 pixels wide.
void expectRoomyTargets(const GameObject& screen, std::size_t atLeast) {
    constexpr float kUnitsPerPixel = UIViewport::kLayoutWidth / 360.f;
    constexpr float kSide = 44 * kUnitsPerPixel, kGap = 8 * kUnitsPerPixel;
    const auto targets = targetsUnder(screen);
    EXPECT_GE(targets.size(), atLeast) << screen.name();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const auto& [name, r] = targets[i];
        EXPECT_GE(r.xMax - r.xMin, kSide) << name;
        EXPECT_GE(r.yMax - r.yMin, kSide) << name;
        for (std::size_t j = i + 1; j < targets.size(); ++j) {
            const UIRect& o = targets[j].second;
            const float apart =
                std::max({o.xMin - r.xMax, r.xMin - o.xMax, o.yMin - r.yMax, r.yMin - o.yMax});
            EXPECT_GE(apart, kGap) << name << " and " << targets[j].first;
        }
    }
}

struct WatchedRecords final : RecordsActions {
    std::vector<std::int32_t> scores;
    void Watch(const RunRecord& record) override { scores.push_back(record.score); }
};

TEST_F(Records, TheAllTimeBoardListsTheTopTenByScoreInTwoPages) {
    const std::string day = daysAgo(3);
    for (int score : {100, 700, 300, 1200, 50, 900, 400, 800, 200, 600, 500, 1000})
        records_test::add(PastRun{score, day, "", score == 900 ? 1 : 0});
    tap("RecordsButton");
    ASSERT_TRUE(records().shows());
    const auto row = [&](int rank, int score, const char* mark = "") {
        return std::to_string(rank) + " " + std::to_string(score) + " " + day + " " + mark;
    };
    EXPECT_EQ(rows(), (std::vector{row(1, 1200), row(2, 1000), row(3, 900, "+"), row(4, 800), row(5, 700)}));
    EXPECT_EQ(records().m_lbl_Page->text, "Ranks 6-10");
    tap("PageButton");
    EXPECT_EQ(rows(), (std::vector{row(6, 600), row(7, 500), row(8, 400), row(9, 300), row(10, 200)}));
    EXPECT_EQ(records().m_lbl_Page->text, "Ranks 1-5");
    tap("PageButton");
    EXPECT_EQ(rows().front(), row(1, 1200));
}

// A row whose replay is not kept, was made by another simulation version or whose file is
// gone, shows with its
// Watch greyed, taking no press, and the reason; the others' Watch plays the record through
// the installed actions, or says that watching is not available yet.
TEST_F(Records, WatchPlaysAKeptReplayAndIsGreyedWithTheReasonOtherwise) {
    const std::string day = daysAgo(1);
    records_test::add(PastRun{300, day});
    records_test::add(PastRun{200, day, "", 0, ""});
    records_test::add(PastRun{100, day, "", 0, "run-old.gz", records_test::kSimulation - 1});
    records_test::add(PastRun{50, day, "", 0, "run-gone.gz", records_test::kSimulation, false});
    tap("RecordsButton");
    struct Case {
        const char* watch;
        bool pressable;
        std::string reason;
    };
    for (const Case& c : {Case{"WatchButton1", true, ""}, Case{"WatchButton2", false, "No replay kept"},
                          Case{"WatchButton3", false, "Made by another version of the game"},
                          Case{"WatchButton4", false, "Replay missing"}}) {
        GameObject* watch = driver.active(c.watch);
        ASSERT_NE(watch, nullptr);
        EXPECT_EQ(UIFocusGroup::CanPress(watch), c.pressable) << c.watch;
        const UILabel& reason = *watch->parent()->FindChild("lbl_WhyNoWatch")->GetComponent<UILabel>();
        EXPECT_EQ(reason.gameObject().activeInHierarchy() ? reason.text : "", c.reason) << c.watch;
    }
    tap("WatchButton1");
    EXPECT_EQ(UIToast::Showing(), std::vector<std::string>{RecordsActions::kNotAvailableText});
    auto watched = std::make_shared<WatchedRecords>();
    RecordsActions::install(watched);
    tap("WatchButton1");
    EXPECT_EQ(watched->scores, std::vector<std::int32_t>{300});
}

// The daily board opens on today's date; the earlier arrow goes to the earlier dates with
// daily runs, one at a time, and the later one back, each greyed at its end.
TEST_F(Records, TheDailyBoardGoesThroughTheDatesPlayedByItsArrows) {
    const std::string today = daysAgo(0), earlier = daysAgo(2), earliest = daysAgo(5);
    records_test::add(PastRun{150, today, today});
    records_test::add(PastRun{450, today, today});
    records_test::add(PastRun{900, today});  // a normal run: on no daily board
    records_test::add(PastRun{320, earlier, earlier});
    records_test::add(PastRun{610, earliest, earliest, 1});
    tap("RecordsButton");
    tap("DailyTab");
    const auto expect = [&](const std::string& date, std::vector<std::string> shown, bool canGoEarlier,
                            bool canGoLater) {
        SCOPED_TRACE(date);
        EXPECT_EQ(records().boardDate(), date);
        EXPECT_EQ(text("lbl_BoardDate"), date == today ? date + " (today)" : date);
        EXPECT_EQ(rows(), shown);
        EXPECT_EQ(UIFocusGroup::CanPress(driver.active("EarlierButton")), canGoEarlier);
        EXPECT_EQ(UIFocusGroup::CanPress(driver.active("LaterButton")), canGoLater);
    };
    expect(today, {"1 450 " + today + " ", "2 150 " + today + " "}, true, false);
    tap("EarlierButton");
    expect(earlier, {"1 320 " + earlier + " "}, true, true);
    tap("EarlierButton");
    expect(earliest, {"1 610 " + earliest + " +"}, false, true);
    tap("LaterButton");
    tap("LaterButton");
    expect(today, {"1 450 " + today + " ", "2 150 " + today + " "}, true, false);
}

TEST_F(Records, StatsShowTheFiguresAndPlotTheLastFiftyScoresWithTheBestMarked) {
    tap("RecordsButton");
    tap("StatsTab");
    EXPECT_EQ(text("lbl_PlotTitle"), "No scores to plot yet");
    EXPECT_TRUE(records().m_Plot->layout().bars.empty());
    back();
    back();
    for (int i = 0; i < 60; ++i)
        records_test::add(
            PastRun{i == 20 ? 2000 : 10 * i, daysAgo(i < 58 ? 4 : 60 - i), "", i % 20 == 0 ? 1 : 0});
    tap("RecordsButton");
    tap("StatsTab");
    std::vector<std::string> values;
    for (const Ref<UILabel>& value : records().m_StatsValues) values.push_back(value->text);
    // 60 runs: 0 to 590 by tens but the 21st at 2000, a coin for each 40; the last 20 are 400
    // to 590; the last two a day apart, two days after the others.
    EXPECT_EQ(values, (std::vector<std::string>{"60", "19500", "465", "150", "3 (3 coins, 0 video)", "2000",
                                                "495", "2"}));
    EXPECT_EQ(text("lbl_PlotTitle"), "The last 50 scores");
    const BarPlotLayout& plot = records().m_Plot->layout();
    ASSERT_EQ(plot.bars.size(), 50u);
    EXPECT_EQ(plot.bars.front().value, 100) << "the oldest of the last 50 at the left";
    EXPECT_EQ(plot.bars.back().value, 590);
    EXPECT_EQ(std::count_if(plot.bars.begin(), plot.bars.end(), [](const auto& bar) { return bar.best; }), 1);
    EXPECT_TRUE(plot.bars[10].best);
    EXPECT_EQ(plot.bestText, "2000");
}

// The back key leaves Stats for the board it came from, then closes Records, and only then
// is the menu's (the quit dialog).
TEST_F(Records, TheBackKeyClosesStatsThenRecordsBeforeTheMenusOwn) {
    tap("RecordsButton");
    tap("DailyTab");
    tap("StatsTab");
    back();
    EXPECT_TRUE(records().shows());
    EXPECT_EQ(records().tab(), RecordsScreen::Tab::Daily);
    EXPECT_FALSE(AlertDialog::current().showing());
    back();
    EXPECT_FALSE(records().shows());
    EXPECT_FALSE(AlertDialog::current().showing());
    back();
    ASSERT_TRUE(AlertDialog::current().showing());
    EXPECT_EQ(AlertDialog::current().showing()->title, "Quit");
}

// Game over's Records button, in the row under its main ones, waits for the screen to settle
// as they do, opens Records over game over, and the back key comes back to game over.
TEST_F(Records, GameOverOpensRecordsOverItAndTheBackKeyReturnsToIt) {
    tap("PlayButton");
    stepper.runFrames(1);
    ASSERT_EQ(stepper.engine().activeSceneName(), InGameScene::kName);
    for (int i = 0; i < 200 && !hero().isDeath; ++i) {
        tap("LeftButton");
        stepper.runFrames(17);
    }
    ASSERT_TRUE(hero().isDeath);
    for (int i = 0; i < 300 && !GameObject::Find("GameOverScreen"); ++i) stepper.runFrames(1);
    ASSERT_TRUE(GameObject::Find("GameOverScreen"));
    EXPECT_FALSE(driver.takesPresses("GameOverRecordsButton")) << "held back while the screen slides in";
    for (int i = 0; i < 120 && !driver.takesPresses("GameOverRecordsButton"); ++i) stepper.runFrames(1);
    tap("GameOverRecordsButton");
    ASSERT_TRUE(records().shows());
    EXPECT_EQ(rows().size(), 1u) << "the run just ended is on the board";
    back();
    EXPECT_FALSE(records().shows());
    EXPECT_TRUE(GameObject::Find("GameOverScreen")) << "the back key closed Records only";
    EXPECT_TRUE(hero().isDeath) << "no run started";
}

TEST_F(Records, EveryTargetOfTheMenuRecordsAndGameOverIsRoomyOnASmallPage) {
    for (int i = 0; i < 12; ++i) records_test::add(PastRun{100 + i, daysAgo(0), daysAgo(0)});
    expectRoomyTargets(*GameObject::Find("UI Root"), 6);
    tap("RecordsButton");
    const GameObject& screen = *GameObject::Find("RecordsScreen");
    for (const char* tab : {"AllTimeTab", "DailyTab", "StatsTab"}) {
        SCOPED_TRACE(tab);
        tap(tab);
        expectRoomyTargets(screen, 4);
    }
    back();
    back();
    tap("PlayButton");
    stepper.runFrames(1);
    for (int i = 0; i < 200 && !hero().isDeath; ++i) {
        tap("LeftButton");
        stepper.runFrames(17);
    }
    for (int i = 0; i < 300 && !GameObject::Find("GameOverScreen"); ++i) stepper.runFrames(1);
    stepper.runFrames(60);  // in place
    expectRoomyTargets(*GameObject::Find("GameOverScreen"), 3);
}

TEST_F(Records, TheMenusDailyButtonClimbsTodaysDailyCourse) {
    tap("DailyButton");
    stepper.runFrames(1);
    ASSERT_EQ(stepper.engine().activeSceneName(), InGameScene::kName);
    const ParallaxBgScript& course = *hero()._ParallaxBgScript;
    ASSERT_TRUE(course.dailyDate());
    EXPECT_EQ(*course.dailyDate(), CourseDate::Today());
    EXPECT_EQ(course.courseSeed(), DailyCourse::SeedOf(CourseDate::Today()));
}
}  // namespace
