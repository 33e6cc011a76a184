#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>

#include "game/HeroScript.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UIRoot.h"
#include "platform/window/SyntheticInput.h"
#include "platform/window/WindowRunner.h"
#include "scenes/InGameScene.h"
#include "scenes/SplashScene.h"
#include "screens/DroneGameOverScript.h"
#include "storage/Settings.h"
#include "tests/scenes/SceneDriver.h"
#include "tests/support/OffscreenWindow.h"

// The screens that come up during play (pause, save-me, game over) take no press until
// 0.4 s of real time after they have slid to their place: a player tapping or pressing for
// the drone neither buys a continuation nor leaves the run by accident. Played in a real
// window, the input as the desktop sends it.
namespace {
constexpr long kFramesPerSecond = 60;
constexpr long kSlideFrames = kFramesPerSecond / 2;  // the slide-in's 0.5 s
constexpr long kGuardFrames = kFramesPerSecond * 4 / 10;

class PlayScreenPresses : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        WindowRunner::Options options = offscreen::windowOptions();
        options.fixedFrameClock = true;
        runner = std::make_unique<WindowRunner>(options);
        driver = std::make_unique<scenes_test::SceneDriver>(runner->engine());
    }
    void TearDown() override { runner->End(); }

    // From the menu (so that the ads are there) into a run.
    void play() {
        runner->engine().LoadScene(SplashScene::kName);
        runner->RunFrames(2);
        if (GameObject::Find("PrivacyOkButton")) {  // the first test of the process
            ASSERT_TRUE(driver->tap("PrivacyOkButton"));
        }
        runner->RunFrames(150);  // the ads have loaded
        ASSERT_TRUE(driver->tap("PlayButton"));
        runner->RunFrames(30);
        ASSERT_EQ(runner->engine().activeSceneName(), InGameScene::kName);
        hero = GameObject::Find(InGameScene::kDrone)->GetComponent<HeroScript>();
    }
    // Hops by `hop` every 17 frames until the drone crashes, then runs until `screen` shows.
    void crashInto(const char* screen, const std::function<void()>& hop) {
        for (int i = 0; i < 200 && !hero->isDeath; ++i) {
            hop();
            runner->RunFrames(17);
        }
        ASSERT_TRUE(hero->isDeath);
        for (int i = 0; i < 10 * kFramesPerSecond && !GameObject::Find(screen); ++i) runner->RunFrames(1);
        ASSERT_NE(GameObject::Find(screen), nullptr) << screen;
    }
    // The window pixel at the centre of the named button of `screen` once the screen stands
    // at its place.
    SDL_Point pixelOf(const char* screen, const char* name) {
        GameObject* object = driver->active(name);
        const auto centre = object ? UIRoot::Collect().CentreOf(*object) : std::nullopt;
        if (!centre) throw std::runtime_error(std::string(name) + " is not drawn");
        const float slid = GameObject::Find(screen)->transform().localPosition().y;
        const Vector2 pixel = offscreen::pixelAt({centre->x, centre->y - slid});
        return {static_cast<int>(pixel.x), static_cast<int>(pixel.y)};
    }
    static void click(SDL_Point at) {
        SyntheticInput::Click(at.x, at.y);
        SyntheticInput::Release(at.x, at.y);
    }
    // A tap in the lower quarter of the left or right tap area.
    static void clickHalf(int side) {
        click({offscreen::kWidth / 2 + side * offscreen::kWidth / 4, offscreen::kHeight * 3 / 4});
    }

    // Presses by `press` in each of the frames `at` after the frame the screen showed in,
    // checking `unchanged` after each.
    void pressAt(std::initializer_list<long> at, const std::function<void()>& press,
                 const std::function<void(long)>& unchanged) {
        long frame = 0;
        for (const long f : at) {
            runner->RunFrames(f - frame - 1);
            frame = f;
            press();
            runner->RunFrames(1);
            unchanged(f);
        }
    }

    std::unique_ptr<WindowRunner> runner;
    std::unique_ptr<scenes_test::SceneDriver> driver;
    HeroScript* hero = nullptr;
};

// The frames after a screen showed at which a press lands: through the slide, just after
// it and until just before the guard ends, none is taken; one in kTakenAt is.
constexpr std::initializer_list<long> kHeldBackAt = {1, kSlideFrames / 2, kSlideFrames + 2,
                                                     kSlideFrames + kGuardFrames - 2};
constexpr long kTakenAt = kSlideFrames + kGuardFrames + 2;

// A right-half tapper's taps on game over's "Menu" (in the right half) leave the player on
// game over; once the screen has stood still for 0.4 s, the tap on it goes to the menu.
TEST_F(PlayScreenPresses, TapsOnGameOversMenuJustAfterItShowsDoNothing) {
    play();
    crashInto(InGameScene::kGameOverScreen, [] { clickHalf(1); });
    const SDL_Point menu = pixelOf(InGameScene::kGameOverScreen, "GameOverMenuButton");
    ASSERT_GT(menu.x, offscreen::kWidth / 2) << "in the right tap area";
    pressAt(
        kHeldBackAt, [&] { click(menu); },
        [&](long at) {
            EXPECT_EQ(runner->engine().activeSceneName(), InGameScene::kName)
                << "a tap " << at << " frames after";
            EXPECT_NE(GameObject::Find(InGameScene::kGameOverScreen), nullptr);
        });
    runner->RunFrames(kTakenAt - *std::prev(kHeldBackAt.end()) - 1);
    click(menu);
    runner->RunFrames(2);
    EXPECT_EQ(runner->engine().activeSceneName(), SplashScene::kName)
        << "the tap once the screen stood still";
}

// The save-me offer's "50 coins", under the left tap area: a tap on it while the offer
// comes buys nothing; a press that began then and is let go after the guard buys nothing
// either; a tap after the guard pays.
TEST_F(PlayScreenPresses, TheSaveMeOffersCoinsAreSpentOnlyByATapOnceItStandsStill) {
    play();
    Settings::get().iCurrentScore(600);
    Settings::get().iCoin(120);
    crashInto(InGameScene::kSaveMeScreen, [] { clickHalf(-1); });
    const SDL_Point coinButton = pixelOf(InGameScene::kSaveMeScreen, "CoinButton");
    int coins = 0;  // before the press (a coin picked up before the crash may still come in)
    if (GameObject::Find("WatchVideoButton")) {
        EXPECT_LT(coinButton.x, offscreen::kWidth / 2) << "beside the video, in the left tap area";
    }
    const auto tapCoins = [&] {
        coins = Settings::get().iCoin();
        click(coinButton);
    };
    pressAt(kHeldBackAt, tapCoins, [&](long at) {
        EXPECT_EQ(Settings::get().iCoin(), coins) << "a tap " << at << " frames after the offer showed";
        EXPECT_NE(GameObject::Find(InGameScene::kSaveMeScreen), nullptr);
    });
    coins = Settings::get().iCoin();
    SyntheticInput::Click(coinButton.x, coinButton.y);
    runner->RunFrames(kTakenAt - *std::prev(kHeldBackAt.end()));
    SyntheticInput::Release(coinButton.x, coinButton.y);
    runner->RunFrames(1);
    EXPECT_EQ(Settings::get().iCoin(), coins) << "a press begun in the guard, let go after it";
    tapCoins();
    runner->RunFrames(1);
    // The payment, less the coin the coin display gives back with it.
    EXPECT_EQ(Settings::get().iCoin(), coins - DroneGameOverScript::kContinuationPrice + 1)
        << "the tap after the guard pays";
    EXPECT_TRUE(Settings::get().isRePlayActive());
    EXPECT_EQ(GameObject::Find(InGameScene::kSaveMeScreen), nullptr);
}

// Enter and a controller's "A" on the pause screen's focused "Resume" are held back as taps
// are: the screen shows at once (it does not slide), so for 0.4 s from then.
TEST_F(PlayScreenPresses, KeysAndTheControllerOnAFreshPauseScreenAreHeldBack) {
    const std::pair<const char*, std::function<void()>> presses[] = {
        {"Enter", [] { SyntheticInput::Press(SyntheticInput::Key::Enter); }},
        {"A", [] { SyntheticInput::ControllerButton(SDL_CONTROLLER_BUTTON_A); }},
    };
    play();
    for (const auto& [name, press] : presses) {
        SyntheticInput::Press(SyntheticInput::Key::Right);  // a hop: the focus ring shows again
        runner->RunFrames(5);
        SyntheticInput::Press(SyntheticInput::Key::Escape);
        runner->RunFrames(1);
        ASSERT_NE(GameObject::Find(InGameScene::kPauseScreen), nullptr) << name;
        pressAt({1, kGuardFrames / 2, kGuardFrames - 2}, press, [&](long at) {
            EXPECT_NE(GameObject::Find(InGameScene::kPauseScreen), nullptr)
                << name << " " << at << " frames after";
        });
        runner->RunFrames(3);
        press();
        runner->RunFrames(1);
        EXPECT_EQ(GameObject::Find(InGameScene::kPauseScreen), nullptr) << name << " after the guard resumes";
        runner->RunFrames(4 * kFramesPerSecond);  // the resume countdown
    }
}
}  // namespace
