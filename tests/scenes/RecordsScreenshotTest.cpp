#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/Screenshot.h"
#include "platform/ui/UIViewport.h"
#include "platform/window/WindowRunner.h"
#include "scenes/SplashScene.h"
#include "tests/scenes/RecordsFixture.h"
#include "tests/scenes/SceneDriver.h"
#include "tests/support/OffscreenWindow.h"

// The Records screen's boards and its Stats with the plot, in a real window on the X
// display: at the smallest window, at three quarters of the layout and full screen. The
// pictures are kept in the build tree to be looked at.
namespace {
struct Size {
    const char* name;
    int width, height;  // 0: full screen
};

class RecordsScreenshots : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (scripts/test starts an Xvfb)";
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const Size size = GetParam();
        WindowRunner::Options options =
            offscreen::windowOptions("x11", size.width ? size.width : 540, size.height ? size.height : 960);
        options.fixedFrameClock = true;
        runner = std::make_unique<WindowRunner>(options);
        driver = std::make_unique<scenes_test::SceneDriver>(runner->engine());
        if (!size.width) runner->ToggleFullScreen();
        std::filesystem::create_directories(DRONE_SCREENSHOT_DIR);
    }
    void TearDown() override {
        if (runner) runner->End();
    }
    void shoot(const std::string& name) {
        runner->RunAndCapture(3).SavePng(std::filesystem::path(DRONE_SCREENSHOT_DIR) /
                                         (name + "_" + GetParam().name + ".png"));
    }
    void tap(const std::string& name) {
        ASSERT_TRUE(driver->tap(name));
        runner->RunFrames(1);
    }

    std::unique_ptr<WindowRunner> runner;
    std::unique_ptr<scenes_test::SceneDriver> driver;
};

TEST_P(RecordsScreenshots, TheBoardsAndTheStatsWithThePlot) {
    runner->engine().LoadScene(SplashScene::kName);
    runner->RunFrames(30);
    if (GameObject::Find("PrivacyOkButton")) tap("PrivacyOkButton");  // the process's first start
    using records_test::daysAgo, records_test::PastRun;
    const std::string today = daysAgo(0);
    for (int i = 0; i < 44; ++i) records_test::add(PastRun{(i * 37) % 300 + 20, daysAgo(9)});
    records_test::add(PastRun{1480, daysAgo(3), "", 1});
    records_test::add(PastRun{920, daysAgo(2), "", 0, ""});
    records_test::add(PastRun{860, daysAgo(1), "", 0, "run.replay.gz", records_test::kSimulation - 1});
    records_test::add(PastRun{640, today, today});
    records_test::add(PastRun{410, today, today, 2});
    records_test::add(PastRun{300, today});
    tap("RecordsButton");
    shoot("records_all_time");
    tap("DailyTab");
    shoot("records_daily");
    tap("StatsTab");
    shoot("records_stats");
    // With the keys: the back key leaves Stats for the daily board, the focus ring shows at
    // the first key and moves at the next ones.
    for (KeyCode key : {KeyCode::Escape, KeyCode::Tab, KeyCode::Tab, KeyCode::Tab}) {
        runner->engine().input().pressKey(key);
        runner->RunFrames(1);
    }
    shoot("records_keys");
}

INSTANTIATE_TEST_SUITE_P(Windows, RecordsScreenshots,
                         ::testing::Values(Size{"Smallest", WindowRunner::kMinWidth,
                                                WindowRunner::kMinHeight},
                                           Size{"Layout", 540, 960}, Size{"FullScreen", 0, 0}),
                         [](const ::testing::TestParamInfo<Size>& info) { return info.param.name; });
}  // namespace
