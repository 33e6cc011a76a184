#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/HeroScript.h"
#include "game/ParallaxBgScript.h"
#include "platform/render/Screenshot.h"
#include "platform/system/Application.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/UIFocus.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UIToast.h"
#include "platform/ui/UITweener.h"
#include "platform/ui/UIViewport.h"
#include "platform/window/SyntheticInput.h"
#include "platform/window/WindowRunner.h"
#include "scenes/InGameScene.h"
#include "scenes/SplashScene.h"
#include "storage/Constants.h"
#include "storage/Settings.h"
#include "tests/scenes/SceneDriver.h"
#include "tests/support/OffscreenWindow.h"

namespace {
constexpr int kWidth = 540, kHeight = 960;  // the layout at three quarters, no bars

std::uint32_t rgbAt(const Screenshot& shot, Vector2 layout) {
    const Vector2 p = UIViewport(shot.width(), shot.height()).ToPixels(layout);
    return shot.pixel(static_cast<int>(p.x), static_cast<int>(p.y)) & 0xFFFFFF;
}

int distance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int shift : {0, 8, 16})
        d += std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255));
    return d;
}

// The colour of a text across the line at `y` from `x0` to `x1` (layout units): the pixel
// most unlike the line's start, which lies on the background.
std::uint32_t textColourAlong(const Screenshot& shot, float y, float x0, float x1) {
    const std::uint32_t background = rgbAt(shot, {x0, y});
    std::uint32_t most = background;
    for (float x = x0; x <= x1; x += 1)
        if (const std::uint32_t rgb = rgbAt(shot, {x, y});
            distance(rgb, background) > distance(most, background))
            most = rgb;
    return most;
}

// The game in a real window on the X display, drawn by SDL's software renderer; the
// pictures are kept in the build tree to be looked at.
class SceneScreenshots : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (scripts/test starts an Xvfb)";
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        WindowRunner::Options options = offscreen::windowOptions("x11", kWidth, kHeight);
        options.fixedFrameClock = true;  // the same frames whatever the machine's load
        runner = std::make_unique<WindowRunner>(options);
        driver = std::make_unique<scenes_test::SceneDriver>(runner->engine());
        std::filesystem::create_directories(DRONE_SCREENSHOT_DIR);
    }
    void TearDown() override {
        if (runner) runner->End();
    }
    Screenshot shoot(const std::string& name, long frames) {
        Screenshot shot = runner->RunAndCapture(frames);
        shot.SavePng(std::filesystem::path(DRONE_SCREENSHOT_DIR) / (name + ".png"));
        return shot;
    }
    // Runs frames until the named object shows.
    bool runUntilShown(const char* name) {
        for (int i = 0; i < 100000 && !GameObject::Find(name); ++i) runner->RunFrames(1);
        return GameObject::Find(name) != nullptr;
    }
    void tap(const std::string& name) {
        ASSERT_TRUE(driver->tap(name));
        runner->RunFrames(1);
    }
    // A tap on a button of a screen of play once the screen takes presses.
    void tapOnceSettled(const std::string& name) {
        for (int i = 0; i < 120 && !driver->takesPresses(name); ++i) runner->RunFrames(1);
        tap(name);
    }
    // Hops left again and again until the drone drifting left meets an obstacle.
    void crashDriftingLeft(const HeroScript& hero) {
        for (int i = 0; i < 200 && !hero.isDeath; ++i) {
            tap("LeftButton");
            runner->RunFrames(17);
        }
    }
    // Runs frames while the named screen slides in, until it is `above` its place or lower.
    void slideUntil(const char* screen, float above) {
        for (int i = 0; i < 100000 && GameObject::Find(screen)->transform().localPosition().y > above; ++i)
            runner->RunFrames(1);
    }
    // A crash at a score of 600 with `coins`, and the save-me offer sliding in until it is
    // `above` its place (0: in place).
    void crashIntoOffer(int coins, float above = 0) {
        auto& hero = *GameObject::Find("Hero")->GetComponent<HeroScript>();
        Settings::get().iCurrentScore(600);
        Settings::get().iCoin(coins);
        crashDriftingLeft(hero);
        ASSERT_TRUE(hero.isDeath);
        ASSERT_TRUE(runUntilShown("SaveMeScreen"));
        slideUntil("SaveMeScreen", above);
    }

    std::unique_ptr<WindowRunner> runner;
    std::unique_ptr<scenes_test::SceneDriver> driver;
};

TEST_F(SceneScreenshots, TheMenuThenPlayPauseAndGameOver) {
    runner->engine().LoadScene(SplashScene::kName);
    const Screenshot privacy = shoot("menu_privacy", 30);
    const Vector2 emptySky{-300, -300};
    EXPECT_GT(distance(rgbAt(privacy, {0, 0}), rgbAt(privacy, emptySky)), 60) << "the notice's panel";

    tap("PrivacyOkButton");
    const Screenshot menu = shoot("menu", 150);  // the banner has loaded by then
    EXPECT_GT(distance(rgbAt(menu, {0, -60}), rgbAt(menu, emptySky)), 60) << "the play button";

    // The settings with one switch on and one off.
    tap("SettingsButton");
    tap("FXButton");
    const Screenshot settings = shoot("settings", 5);
    EXPECT_GT(distance(textColourAlong(settings, 142, 140, 260), textColourAlong(settings, -22, 140, 260)),
              60)
        << "ON and OFF look apart";
    tap("FXButton");
    tap("MusicButton");
    const Screenshot musicOff = shoot("settings_music_off", 5);
    EXPECT_GT(distance(rgbAt(settings, {-200, 64}), rgbAt(musicOff, {-200, 64})), 60)
        << "the music's slider greyed with its switch";
    tap("MusicButton");
    tap("SettingBackButton");

    // The quit dialog in the game's look, over the menu; the back key closes it.
    runner->engine().input().pressKey(KeyCode::Escape);
    const Screenshot quit = shoot("quit_dialog", 5);
    EXPECT_GT(distance(rgbAt(quit, {0, 0}), rgbAt(menu, {0, 0})), 60) << "the dialog's panel";
    runner->engine().input().pressKey(KeyCode::Escape);
    runner->RunFrames(2);

    tap("PlayButton");
    const Screenshot start = shoot("play_start", 30);
    EXPECT_GT(distance(rgbAt(start, {0, -195}), rgbAt(start, {-300, -300})), 60) << "the drone at its start";
    for (int i = 0; i < 2; ++i) {
        tap(i == 1 ? "LeftButton" : "RightButton");
        runner->RunFrames(40);
    }
    shoot("play", 10);

    tap("PauseButton");
    shoot("pause", 5);
    tapOnceSettled("ResumeButton");
    shoot("resume_countdown", 10);
    runner->RunFrames(130);

    auto& hero = *GameObject::Find("Hero")->GetComponent<HeroScript>();
    crashDriftingLeft(hero);
    ASSERT_TRUE(hero.isDeath);
    shoot("crash", 20);
    ASSERT_TRUE(runUntilShown("GameOverScreen"));
    slideUntil("GameOverScreen", 0);
    shoot("game_over", 1);
    // Records over game over, from the row under its main buttons.
    tapOnceSettled("GameOverRecordsButton");
    shoot("game_over_records", 5);
    EXPECT_TRUE(GameObject::Find("RecordsScreen"));
}

// After the mouse, the keyboard goes on at once: Enter, Space and a controller's "A" press
// the focused (main) button, while Tab and the arrows first show where the focus is.
TEST_F(SceneScreenshots, AfterAClickEnterPressesTheFocusedButtonAndTabOnlyShowsTheFocus) {
    runner->engine().LoadScene(SplashScene::kName);
    runner->RunFrames(30);
    ASSERT_NE(GameObject::Find("PrivacyOkButton"), nullptr) << "the first launch's notice";
    const auto clickTheSky = [&] {
        const Vector2 sky = UIViewport(kWidth, kHeight).ToPixels({-300, -560});
        SyntheticInput::Click(static_cast<int>(sky.x), static_cast<int>(sky.y));
        SyntheticInput::Release(static_cast<int>(sky.x), static_cast<int>(sky.y));
        runner->RunFrames(2);
        EXPECT_EQ(UIFocus::RingTarget(), nullptr) << "the click hides the ring";
    };
    clickTheSky();
    SyntheticInput::Press(SyntheticInput::Key::Enter);
    runner->RunFrames(30);
    EXPECT_EQ(GameObject::Find("PrivacyOkButton"), nullptr) << "the notice's OK, pressed";

    clickTheSky();
    SyntheticInput::Press(SyntheticInput::Key::Tab);
    runner->RunFrames(2);
    ASSERT_NE(UIFocus::RingTarget(), nullptr);
    EXPECT_EQ(UIFocus::RingTarget()->name(), "PlayButton") << "shown where it was, not moved";
    shoot("menu_focus_after_tab", 1);
    clickTheSky();
    SyntheticInput::Press(SyntheticInput::Key::Space);
    for (int i = 0; i < 120 && runner->engine().activeSceneName() != InGameScene::kName; ++i)
        runner->RunFrames(1);
    EXPECT_EQ(runner->engine().activeSceneName(), InGameScene::kName) << "Play, pressed at once";
}

// The HUD's figures read over whatever passes behind them: a cloud behind the distance, an
// obstacle behind the best score and a coin behind the coin count. Their outline keeps
// dark pixels round the light letters over the light cloud.
TEST_F(SceneScreenshots, TheHudReadsOverTheCourse) {
    runner->engine().LoadScene(InGameScene::kName);
    runner->RunFrames(5);
    const auto behind = [](const char* label, GameObject& piece, Vector3 by = {}) {
        if (auto* drift = piece.GetComponent<UITweener>()) drift->setEnabled(false);
        piece.transform().setPosition(GameObject::Find(label)->transform().position());
        piece.transform().setLocalPosition(piece.transform().localPosition() + by);
    };
    GameObject* cloud = nullptr;
    scenes_test::forEachObject(runner->engine(), [&](GameObject& o) {
        if (!cloud && o.name().rfind("Cloud", 0) == 0 && o.GetComponent<UITweener>()) cloud = &o;
    });
    ASSERT_NE(cloud, nullptr);
    cloud->transform().setLocalScale({1, 1, 1});
    behind("lbl_LevelCount", *cloud);
    behind("lbl_HeightScoreCount", *GameObject::FindWithTag("Obstacle")->parent(), {-40, 0, 0});
    behind("lbl_CoinCount", *GameObject::FindWithTag("Coin"), {30, 0, 0});
    const Screenshot hud = shoot("hud_over_course", 1);
    // Round the distance's "0" (72 units high) over the cloud: light letters, dark outline.
    int darkest = 3 * 255, lightest = 0;
    for (float x = -30; x <= 30; x += 2)
        for (float y = 572 - 45; y <= 572 + 45; y += 2) {
            const int sum = distance(rgbAt(hud, {x, y}), 0);
            darkest = std::min(darkest, sum);
            lightest = std::max(lightest, sum);
        }
    EXPECT_GT(lightest, 3 * 220) << "the letters";
    EXPECT_LT(darkest, 3 * 60) << "the outline over the light cloud";
    EXPECT_GT(distance(rgbAt(hud, {-90, 572}), 0), 3 * 120) << "the cloud is light where no letter is";
}

// A run past the best it began with: the best's figure pulses, and the game-over screen
// says so.
TEST_F(SceneScreenshots, ANewBestPulsesAndTheGameOverScreenSaysSo) {
    Settings::get().iBestScore(100);
    runner->engine().LoadScene(InGameScene::kName);
    runner->RunFrames(5);
    auto& hero = *GameObject::Find("Hero")->GetComponent<HeroScript>();
    hero.m_BoxCollider->setEnabled(false);  // the rows pass through the drone
    for (int y = 10; y <= 110; y += 10) hero._ParallaxBgScript->updatePos({0, static_cast<float>(-y), 0});
    shoot("new_best_pulse", 15);
    EXPECT_GT(GameObject::Find("lbl_HeightScoreCount")->transform().localScale().x, 1.3f);
    runner->RunFrames(60);
    hero.m_BoxCollider->setEnabled(true);
    crashDriftingLeft(hero);
    ASSERT_TRUE(hero.isDeath);
    ASSERT_TRUE(runUntilShown("GameOverScreen"));
    slideUntil("GameOverScreen", 0);
    shoot("game_over_new_best", 1);
    EXPECT_TRUE(GameObject::Find("lbl_NewBest"));
}

TEST_F(SceneScreenshots, TheSaveMeOfferAndTheContinuationItBuys) {
    runner->engine().LoadScene(InGameScene::kName);
    runner->RunFrames(5);
    // Past the height from which the offer is made, with the coins to pay. Half way in, the
    // panel slides over a backdrop that dims the whole screen alike.
    crashIntoOffer(120, 400);
    const Screenshot sliding = shoot("save_me_sliding", 1);
    EXPECT_LT(distance(rgbAt(sliding, {-340, 610}), rgbAt(sliding, {-340, -590})), 16) << "no edge across";
    slideUntil("SaveMeScreen", 0);
    const Screenshot offer = shoot("save_me", 1);
    EXPECT_GT(distance(rgbAt(sliding, {-340, -590}), rgbAt(offer, {-340, -590})), 4)
        << "dimmed further in place";
    // Opened without the menu there is no ad controller, so no video: the coin button alone.
    EXPECT_TRUE(GameObject::Find("CoinButton"));
    EXPECT_FALSE(GameObject::Find("WatchVideoButton"));

    tapOnceSettled("CoinButton");
    ASSERT_TRUE(runUntilShown("lbl_ReplayCountDown"));
    shoot("continuation_countdown", 5);
    EXPECT_EQ(Settings::get().iCoin(), 120 - 49);  // 50 paid, one given back by the coin display
}

TEST_F(SceneScreenshots, TheSaveMeOfferWithTooFewCoinsGreysTheCoinButton) {
    runner->engine().LoadScene(SplashScene::kName);
    runner->RunFrames(30);
    tap("PrivacyOkButton");
    runner->RunFrames(150);  // the ads have loaded
    tap("PlayButton");
    runner->RunFrames(5);
    crashIntoOffer(10);
    const Screenshot offer = shoot("save_me_too_few_coins", 1);
    ASSERT_TRUE(GameObject::Find("CoinButton"));
    ASSERT_TRUE(GameObject::Find("WatchVideoButton"));
    const Vector2 coin{-130, -114}, video{130, -114};
    EXPECT_GT(distance(rgbAt(offer, video), rgbAt(offer, coin)), 60)
        << "the coin button greyed, the video's not";
}
TEST_F(SceneScreenshots, FullScreenShowsTheSkyBeyondTheLayout) {
    runner->ToggleFullScreen();
    runner->engine().LoadScene(SplashScene::kName);
    runner->RunFrames(30);
    tap("PrivacyOkButton");
    const Screenshot menu = shoot("menu_full_screen", 60);
    ASSERT_TRUE(runner->fullScreen());
    ASSERT_GT(menu.width(), menu.height()) << "the display's shape, wider than the layout";
    // The bar at the left edge shows the sky as the layout's own sky does, not black.
    const std::uint32_t bar = menu.pixel(2, menu.height() / 2) & 0xFFFFFF;
    EXPECT_GT(distance(bar, 0x000000), 60) << std::hex << bar;
    EXPECT_LT(distance(bar, rgbAt(menu, {-340, 0})), 60) << std::hex << bar;
    runner->ToggleFullScreen();
    EXPECT_FALSE(runner->fullScreen());
}
// In a window wider than the layout (a browser tab, a desktop in full screen) the bars
// beside the layout are sky too: a touch there hides the focus ring as one on the layout
// does, in a run a tap there hops to its side, and a cloud at the layout's edge goes on
// over them.
TEST_F(SceneScreenshots, InFullScreenTheBarsBesideTheLayoutTakeTapsAndShowTheClouds) {
    runner->ToggleFullScreen();
    runner->engine().LoadScene(SplashScene::kName);
    runner->RunFrames(30);
    ASSERT_NE(UIFocus::RingTarget(), nullptr) << "shown on the first screen";
    SyntheticInput::Touch(0.01f, 0.5f);
    runner->RunFrames(2);
    EXPECT_EQ(UIFocus::RingTarget(), nullptr) << "hidden by a touch in the bar";
    ASSERT_NE(GameObject::Find("PrivacyOkButton"), nullptr) << "which pressed nothing";

    runner->engine().LoadScene(InGameScene::kName);
    runner->RunFrames(30);
    ASSERT_TRUE(runner->fullScreen());
    const Screenshot start = runner->RunAndCapture(1);
    ASSERT_GT(start.width(), start.height());
    const UIViewport viewport(start.width(), start.height());
    ASSERT_GT(viewport.left(), 40) << "bars beside the layout";
    const Transform& drone = GameObject::Find("Hero")->transform();
    const struct {
        float x, y;  // the window's pixel, as fractions of its size
        float side;
    } taps[] = {{0.01f, 0.2f, -1}, {0.99f, 0.9f, 1}, {0.02f, 0.9f, -1}};
    for (const auto& tap : taps) {
        const float before = drone.localPosition().x;
        SyntheticInput::Click(static_cast<int>(tap.x * start.width()),
                              static_cast<int>(tap.y * start.height()));
        runner->RunFrames(12);
        EXPECT_GT((drone.localPosition().x - before) * tap.side, 5) << tap.x << ", " << tap.y;
    }

    // One of the course's clouds (of either look: which are live depends on how far the hops,
    // paced by the real clock, took the course) moved across the layout's left edge.
    GameObject* cloud = nullptr;
    for (const char* look : {"Clouds1", "Clouds2"})
        for (GameObject* c : scenes_test::objectsNamed(runner->engine(), look))
            if (c->activeInHierarchy()) cloud = c;
    ASSERT_NE(cloud, nullptr);
    cloud->transform().setLocalPosition({-360, 0, 0});
    if (auto* drift = cloud->GetComponent<TweenPosition>()) drift->setEnabled(false);
    const Screenshot shot = shoot("play_full_screen_cloud", 1);
    const Vector2 centre =
        *UIRoot::Collect().CentreOf(cloud->GetComponentInChildren<UISprite>()->gameObject());
    const Vector2 inBar = UIViewport(shot.width(), shot.height()).ToPixels({-375, centre.y});
    const Vector2 sky = UIViewport(shot.width(), shot.height()).ToPixels({-375, centre.y + 150});
    EXPECT_GT(distance(shot.pixel(static_cast<int>(inBar.x), static_cast<int>(inBar.y)) & 0xFFFFFF,
                       shot.pixel(static_cast<int>(sky.x), static_cast<int>(sky.y)) & 0xFFFFFF),
              60)
        << "the cloud goes on into the bar";
    runner->ToggleFullScreen();
}

TEST_F(SceneScreenshots, ALinkThatCannotOpenShowsItsAddress) {
    runner->engine().LoadScene(SplashScene::kName);
    runner->RunFrames(30);
    tap("PrivacyOkButton");
    Application::setUrlLauncher([](const std::string& url) { Application::ReportFailedUrl(url); });
    tap("MoreButton");
    const Screenshot shot = shoot("link_toast", 10);
    EXPECT_EQ(UIToast::Showing().at(1), Constants::MORE_APP_URL);
    EXPECT_GT(distance(rgbAt(shot, {-300, 400}), rgbAt(shot, {-300, -300})), 20)
        << "the toast's box over the sky";
}
}  // namespace
