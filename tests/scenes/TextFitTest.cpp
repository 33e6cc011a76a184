#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/SdlCanvas.h"
#include "platform/system/Application.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIViewport.h"
#include "platform/window/WindowRunner.h"
#include "scenes/InGameScene.h"
#include "scenes/SplashScene.h"
#include "screens/DroneGameOverScript.h"
#include "screens/DroneSplashScene.h"
#include "screens/RecordsScreen.h"
#include "screens/SaveProblemNotice.h"
#include "storage/Settings.h"
#include "tests/scenes/RecordsFixture.h"
#include "tests/scenes/SceneDriver.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OffscreenWindow.h"

// Every text of every screen fits its label, as the window draws it: at the smallest
// window and at the size a first start opens with. The check measures the text with the
// window's own font at the pixel size it is drawn at (a test of layout, not of pixels).
namespace {
using Problems = std::vector<std::string>;

// A local rectangle of `basis` (upright) in layout units.
UIRect inLayout(const UIBasis& basis, const UIRect& local) {
    const Vector2 a = basis.Map(local.xMin, local.yMin), b = basis.Map(local.xMax, local.yMax);
    return UIRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The labels drawn now whose text runs past their rectangle (each line of a wrapping label
// past its line's), as "path: text".
Problems overflowing(SdlCanvas& canvas) {
    constexpr float kSlack = 0.5f;  // layout units of rounding
    Problems problems;
    for (const UIDrawList::WidgetItem& item : UIRoot::Collect().widgets()) {
        const auto* label = dynamic_cast<const UILabel*>(item.widget);
        if (!label || label->text.empty()) continue;
        for (const UILabel::Line& line : label->Lines(canvas, item.basis)) {
            const UIRect& box = line.box;
            const auto drawn = canvas.TextRect(line.text, label->fontSize, item.basis, box, label->alignment);
            if (!drawn) continue;  // too small to be drawn at all
            if (drawn->xMin < box.xMin - kSlack || drawn->xMax > box.xMax + kSlack ||
                drawn->yMin < box.yMin - kSlack || drawn->yMax > box.yMax + kSlack) {
                std::ostringstream out;
                out << label->gameObject().name() << " \"" << line.text << "\": " << drawn->xMax - drawn->xMin
                    << " wide in " << box.xMax - box.xMin;
                problems.push_back(out.str());
            }
        }
    }
    return problems;
}

struct WindowSize {
    const char* name;
    int width, height;  // 0: the size a first start opens with
};

class TextFit : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        runner = std::make_unique<WindowRunner>(
            offscreen::windowOptions("offscreen", GetParam().width, GetParam().height));
        driver = std::make_unique<scenes_test::SceneDriver>(runner->engine());
    }
    void TearDown() override {
        runner->End();
        Application::setInstaller({});
    }
    void show(const char* name) {
        for (GameObject* o : scenes_test::objectsNamed(runner->engine(), name)) o->SetActive(true);
    }
    template <class T>
    T& component() {
        for (const auto& root : runner->engine().roots())
            if (T* found = root->template GetComponentInChildren<T>(true)) return *found;
        throw std::logic_error("no such component");
    }
    // Every screen of the menu at once (the check looks at covered labels too), the
    // switches' longer state, the widest volume, long figures along the top, and the quit
    // dialog.
    void showEveryMenuScreen() {
        Settings::get().iBestScore(99999);
        Settings::get().iCoin(9999);
        // A page's menu also shows "Install" while the browser offers it.
        Application::setInstaller({.offered = [] { return true; }, .install = [] {}});
        runner->engine().LoadScene(SplashScene::kName);
        runner->RunFrames(2);
        for (const char* screen : {SplashScene::kPrivacyScreen, SplashScene::kSettingsScreen,
                                   SplashScene::kRateUsScreen, SplashScene::kMoreGamesScreen})
            show(screen);
        auto& menu = component<DroneSplashScene>();
        menu.m_lbl_MusicOnOff->text = "OFF";
        menu.m_lbl_SoundFxOnOff->text = "OFF";
        menu.m_lbl_MusicVolume->text = "100 %";
        menu.m_lbl_SoundFxVolume->text = "100 %";
        menu.QuitButtonOnTap(nullptr);
        runner->RunFrames(2);
    }
    // The game's screens at once, with long numbers and the coin button's longer caption.
    void showEveryGameScreen() {
        Settings::get().iBestScore(99999);
        Settings::get().iCurrentScore(99999);
        Settings::get().iCoin(9999);
        runner->engine().LoadScene(InGameScene::kName);
        runner->RunFrames(2);
        auto& screens = component<DroneGameOverScript>();
        screens.ShowGameOverScreen();
        for (const char* screen : {InGameScene::kPauseScreen, InGameScene::kSaveMeScreen,
                                   InGameScene::kResumeCountDown, InGameScene::kReplayCountDown})
            show(screen);
        for (const char* widest :
             {DroneGameOverScript::kCoinsNeededText, DroneGameOverScript::kCoinPriceText}) {
            screens.m_lbl_CoinPrice->text = widest;
            runner->RunFrames(40);  // the screens slid in
            EXPECT_EQ(overflowing(runner->canvas()), Problems{}) << widest;
        }
    }

    std::unique_ptr<WindowRunner> runner;
    std::unique_ptr<scenes_test::SceneDriver> driver;
};

TEST_P(TextFit, EveryTextOfTheMenuFitsItsLabel) {
    showEveryMenuScreen();
    EXPECT_EQ(overflowing(runner->canvas()), Problems{});
}

TEST_P(TextFit, EveryTextOfTheGameFitsItsLabel) {
    showEveryGameScreen();
}

// Records with its widest texts: five-digit scores, the continued mark, both reasons for a
// greyed Watch, today's daily date, both page captions; and Stats, shown with the boards,
// with wide figures and a plot up to six-digit ticks.
TEST_P(TextFit, EveryTextOfRecordsFitsItsLabel) {
    using records_test::PastRun;
    runner->engine().LoadScene(SplashScene::kName);
    runner->RunFrames(2);
    const std::string today = records_test::daysAgo(0);
    for (int i = 0; i < 50; ++i)
        records_test::add(
            PastRun{99990 + i % 10, today, today, 1, i % 3 ? "" : "r.gz", records_test::kSimulation - i % 2});
    auto& records = component<RecordsScreen>();
    records.Open();
    records.DailyTabOnTap(nullptr);
    for (int page = 0; page < 2; ++page) {
        records.PageButtonOnTap(nullptr);
        runner->RunFrames(2);
        EXPECT_EQ(overflowing(runner->canvas()), Problems{}) << "page " << page;
    }
    records.StatsTabOnTap(nullptr);
    show("Board");
    const char* widest[] = {"1000",  "99999000", "999999", "999999", "100 (60 coins, 40 video)",
                            "99999", "99999.5",  "365"};
    for (std::size_t i = 0; i < records.m_StatsValues.size(); ++i) records.m_StatsValues[i]->text = widest[i];
    runner->RunFrames(2);
    EXPECT_EQ(overflowing(runner->canvas()), Problems{});
}

// The check itself: a label made a fifth narrower than its text is caught, by name.
TEST_P(TextFit, ALabelTooSmallForItsTextIsCaught) {
    showEveryMenuScreen();
    ASSERT_EQ(overflowing(runner->canvas()), Problems{});
    auto* rateNow = scenes_test::objectsNamed(runner->engine(), "RateMeButton").at(0);
    auto* label = rateNow->GetComponentInChildren<UILabel>();
    ASSERT_NE(label, nullptr);
    const UIBasis unscaled;
    const auto drawn = runner->canvas().TextRect(label->text, label->fontSize, unscaled, label->localRect(),
                                                 label->alignment);
    ASSERT_TRUE(drawn);
    label->width = static_cast<int>((drawn->xMax - drawn->xMin) * 0.8f);
    runner->RunFrames(1);
    const Problems problems = overflowing(runner->canvas());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("\"Rate now\""), std::string::npos) << problems[0];
}

// The save notice on the menu with the banner showing: its text, a real reason's and
// longer ones, and the notice of progress set aside, stand above the banner, wrapped on
// lines within the layout's width.
TEST_P(TextFit, TheSaveNoticeStandsAboveTheBannerWrappedOnLinesThatFit) {
    runner->engine().LoadScene(SplashScene::kName);
    runner->RunFrames(2);
    if (GameObject::Find("PrivacyOkButton")) {
        ASSERT_TRUE(driver->tap("PrivacyOkButton"));
    }
    std::optional<UIRect> banner;  // where it shows, in layout units
    // The window's clock is the real one here: the ads take their seconds to load.
    const double start = runner->engine().realtimeSinceStartup();
    while (!banner && runner->engine().realtimeSinceStartup() - start < 20) {
        runner->RunFrames(1);
        for (const UIDrawList::WidgetItem& item : UIRoot::Collect().widgets())
            if (item.widget->gameObject().name() == "Banner ad")
                banner = inLayout(item.basis, item.widget->localRect());
    }
    ASSERT_TRUE(banner) << "the banner shows";
    {
        const FileSizeLimit full(1);
        Settings::get().iCoin(Settings::get().iCoin() + 1);
        runner->RunFrames(1);
    }
    GameObject* notice = GameObject::Find("lbl_SaveProblem");
    ASSERT_NE(notice, nullptr) << "a commit failed: the notice shows";
    UILabel& label = *notice->GetComponent<UILabel>();
    const std::string prefix = SaveProblemNotice::kPrefix;
    const std::string texts[] = {
        label.text,
        prefix + "preferences-2.log is not a regular file",
        prefix +
            "the preferences cannot be written to /home/player/.local/share/drone-climb/preferences-1.log "
            "because the disk that holds it has been taken away while the game ran",
        SaveProblemNotice::kSetAsideText,
    };
    const UIDrawList::WidgetItem* item = nullptr;
    for (const UIDrawList::WidgetItem& i : UIRoot::Collect().widgets())
        if (i.widget == &label) item = &i;
    ASSERT_NE(item, nullptr);
    const UIRect layout = UIViewport::layoutRect();
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        label.text = text;
        const std::vector<UILabel::Line> lines = label.Lines(runner->canvas(), item->basis);
        std::string joined;
        for (const UILabel::Line& line : lines) {
            joined += line.text;
            const auto local =
                runner->canvas().TextRect(line.text, label.fontSize, item->basis, line.box, label.alignment);
            ASSERT_TRUE(local);
            const UIRect drawn = inLayout(item->basis, *local);
            EXPECT_GE(drawn.xMin, layout.xMin) << line.text;
            EXPECT_LE(drawn.xMax, layout.xMax) << line.text;
            EXPECT_GE(drawn.yMin, banner.value_or(UIRect{}).yMax) << line.text << ": over the banner";
        }
        std::string letters = text;
        std::erase(letters, ' ');
        std::erase(joined, ' ');
        EXPECT_EQ(joined, letters) << "every letter, in order";
        EXPECT_EQ(overflowing(runner->canvas()), Problems{});
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, TextFit,
                         ::testing::Values(WindowSize{"Smallest", WindowRunner::kMinWidth,
                                                      WindowRunner::kMinHeight},
                                           WindowSize{"FirstStart", 0, 0}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) { return info.param.name; });
}  // namespace
