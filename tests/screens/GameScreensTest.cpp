/*
 * Plays the in-game scene without a display and checks what the pause, save-me offer, countdowns,
 * ads and game-over screens do frame by frame. The fixture's helpers build on one another: a run
 * is started, a crash is forced, and a wait loop steps the engine until the offer or the game-over
 * screen is up. The tests then press buttons and read the outcome from shared state: the saved
 * settings, the time scale, the recorded sounds, the log and the simulated ads. That state
 * outlives a scene load, so tests that run several cases reset what they depend on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ads/AdController.h"
#include "audio/GameClips.h"
#include "game/HeroScript.h"
#include "game/InGameScript.h"
#include "game/ParallaxBgScript.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UIFocusGroup.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPressGuard.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UITweener.h"
#include "screens/DroneGameOverScript.h"
#include "screens/ScreenActions.h"
#include "storage/Settings.h"
#include "tests/screens/ScreensTest.h"

namespace {
using Kind = HeadlessAudioBackend::Kind;
using Lines = std::vector<std::string>;
// Timed callbacks land on frame boundaries, so the time checks below express their tolerances in
// frames, not in fixed fractions of a second.
constexpr double kFrame = HeadlessStepper::kFrameLength;

class Game : public ScreensTest {
public:
    // Looked up at each call, with nothing kept in the fixture, because several tests load
    // InGameScene again midway and a stored reference would still point at the earlier scene's
    // script.
    DroneGameOverScript& screens() { return find<DroneGameOverScript>(); }
    HeroScript& hero() { return find<HeroScript>(); }
    bool shown(const Ref<GameObject>& object) const { return ScreenActions::IsShown(object); }
    double realtime() { return stepper.engine().realtimeSinceStartup(); }

    // In the game with the ads loaded (the rewarded one filled or not), a run going.
    void play(bool rewarded = true) {
        // The scene is entered first and the ads are filled after it. Tests that load the scene
        // again later rely on these loaded ads and do not call this helper a second time.
        enterGame();
        adsReady(rewarded);
    }
    // The drone flies into an obstacle; the controller notices it in the next frame.
    void crash(int score = 0, int coins = 0) {
        // Score and coins must be in place before the collision, since they decide whether the
        // crash leads to an offer. Both are overwritten on every call, so a test that needs other
        // values sets them afterwards.
        Settings::get().iCurrentScore(score);
        Settings::get().iCoin(coins);
        // The obstacle gets the drone's own parent, so copying the local position puts it exactly
        // on the drone, wherever the course has moved to.
        GameObject* obstacle = GameObject::Create("Obstacle", hero().gameObject().parent());
        obstacle->setTag("Obstacle");
        obstacle->transform().setLocalPosition(hero().transform().localPosition());
        obstacle->AddComponent<BoxCollider>()->size = {80, 80, 1};
        frames(1);
        // A fatal assertion returns from this helper alone, which is also why the helper returns
        // void. The calling test carries on after it.
        ASSERT_TRUE(hero().isDeath);
    }
    // Crash, and wait for the offer to have slid into place.
    void crashIntoOffer(int coins = 100) {
        // A score of 401 is the lowest in the eligibility table that brings an offer; 400 brings
        // none.
        crash(401, coins);
        until([&] { return shown(screens().m_SaveMeScreen); });
        // The screen starts 800 units up and is at rest after 0.55 s, as the eligibility test
        // checks. Pressing a button sooner would run into the guard that holds back presses on
        // moving screens.
        seconds(0.55);
    }
    // Crash into the offer with no coins and start its video.
    void crashIntoVideo() {
        // Needs a run started with the rewarded ad filled. Without a video and without coins there
        // would be no offer to wait for.
        crashIntoOffer(0);
        tapOnceSettled(screens().m_WatchVideoButton);
        frames(1);
        ASSERT_TRUE(ads.showing());
    }
    // Crashes with a score of 0, too low for an offer, so the game-over screen comes directly. As
    // a side effect the saved score and coins are set to 0.
    void crashIntoGameOver() {
        crash();
        until([&] { return shown(screens().m_GameOverScreen); });
    }
    // A click on a button that a screen covers now, as if a tap got through to it, then a frame.
    void clickCovered(const Ref<GameObject>& button) {
        // The click goes straight to the button's listener instead of to a point on the screen, so
        // whatever covers the button cannot take it. This puts the handler's own state checks to
        // the test.
        UIClickListener::Get(*button).Click();
        frames(1);
    }
    // Counts over the whole recording, which is not cleared by a scene load. Callers compare with
    // an earlier count, or know how many taps came before. The comparison adds 0 or 1 per entry.
    size_t tapSounds() const {
        size_t n = 0;
        for (const auto& e : audio.entries())
            n += e.kind == Kind::PlayOneShot && e.clip == GameClips::kButtonTap;
        return n;
    }
};

// ---- Pause, resume and the countdown ----

TEST_F(Game, TheBackKeyInEveryState) {
    // One row per state: enter brings a fresh run into it, the loop then presses the back key
    // once, and expect checks the result. The lambdas take the fixture as a parameter because the
    // table captures nothing.
    struct Case {
        const char* state;
        std::function<void(Game&)> enter;
        std::function<void(Game&)> expect;
    };
    const Case cases[] = {
        {"running", [](Game&) {},
         [](Game& g) {
             EXPECT_EQ(Time::timeScale(), 0.f);
             EXPECT_TRUE(g.shown(g.screens().m_PauseScreen));
         }},
        {"paused", [](Game& g) { g.pressBack(); },
         [](Game& g) {
             EXPECT_EQ(Time::timeScale(), DroneGameOverScript::kCountdownTimeScale);
             EXPECT_FALSE(g.shown(g.screens().m_PauseScreen));
             EXPECT_TRUE(g.screens().bTapOnResume);
             EXPECT_EQ(g.screens().m_lbl_CountDown->text, "3");
         }},
        {"counting down",
         [](Game& g) {
             g.pressBack();
             g.pressBack();
             // The countdown has four steps of 0.5 s, so after 0.7 s it is in its second step,
             // with more than a second left to run when the back key arrives.
             g.seconds(0.7);
         },
         [](Game& g) {
             // The pause ends the countdown: it does not resume the game behind the pause screen.
             g.seconds(3);
             // Three seconds outlast the full two-second countdown. Had it gone on behind the
             // pause screen, it would have set the time scale back to 1 by now.
             EXPECT_EQ(Time::timeScale(), 0.f);
             EXPECT_TRUE(g.shown(g.screens().m_PauseScreen));
             EXPECT_FALSE(g.shown(&g.screens().m_lbl_CountDown->gameObject()));
             EXPECT_FALSE(g.screens().bTapOnResume);
         }},
        {"crashed, no screen yet", [](Game& g) { g.crash(); },
         [](Game& g) {
             // Between the crash and the first screen the back key has nothing to act on: it
             // neither pauses nor changes the time scale.
             EXPECT_FALSE(g.shown(g.screens().m_PauseScreen));
             EXPECT_EQ(Time::timeScale(), 1.f);
         }},
        {"save-me offer", [](Game& g) { g.crashIntoOffer(); },
         [](Game& g) {
             // Backing out of the offer counts as declining it, so the game-over screen is up at
             // once and not after the offer's remaining seconds.
             EXPECT_FALSE(g.shown(g.screens().m_SaveMeScreen));
             EXPECT_TRUE(g.shown(g.screens().m_GameOverScreen));
         }},
        {"game over", [](Game& g) { g.crashIntoGameOver(); },
         [](Game& g) {
             EXPECT_FALSE(g.shown(g.screens().m_GameOverScreen));
             EXPECT_FALSE(g.screens().isShowGameOverScreen);
             EXPECT_FALSE(g.hero().isDeath) << "a fresh run";
             EXPECT_EQ(Time::timeScale(), 1.f);
         }},
    };
    play();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        load("InGameScene");
        Time::setTimeScale(1);  // the case before may have ended paused
        c.enter(*this);
        pressBack();
        c.expect(*this);
    }
}

TEST_F(Game, ThePauseButtonDoesNothingWhenDeadOrAlreadyPaused) {
    play();
    tap(screens().m_PauseButton);
    EXPECT_EQ(tapSounds(), 1u);
    clickCovered(screens().m_PauseButton);
    EXPECT_EQ(tapSounds(), 1u) << "already paused: no sound either";

    // The sound count carries over the reload, so it stays at 1 from the first pause if the dead
    // drone's press is ignored.
    load("InGameScene");
    crash();
    // No screen is up this soon after the crash, so an ordinary tap still reaches the button and
    // the refusal comes from the drone being dead.
    tap(screens().m_PauseButton);
    EXPECT_EQ(tapSounds(), 1u);
    EXPECT_FALSE(shown(screens().m_PauseScreen));
}

TEST_F(Game, TheResumeCountdownRunsOnRealTimeAndEndsAtTimeScaleOne) {
    play();
    tap(screens().m_PauseButton);
    seconds(3);  // paused: game time stands still, real time does not
    tapOnceSettled(screens().m_ResumeButton);
    const double start = realtime();
    UILabel& label = *screens().m_lbl_CountDown;
    // Holds each text with the real time at which it was first seen. The first entry is written by
    // hand, because the countdown is already showing when the loop begins.
    std::vector<std::pair<std::string, double>> texts{{label.text, 0}};
    bool halfway = false;
    // The five-second limit ends the loop if the label never hides; the checks after it then fail
    // instead of the test hanging.
    while (shown(&label.gameObject()) && realtime() - start < 5) {
        EXPECT_EQ(Time::timeScale(), DroneGameOverScript::kCountdownTimeScale);
        EXPECT_FALSE(shown(screens().m_PauseScreen));
        frames(1);
        if (label.text != texts.back().first) texts.emplace_back(label.text, realtime() - start);
        if (!halfway && label.text == "3" && realtime() - start >= 0.25) {
            halfway = true;  // rising 100 units and shrinking from 2 to 0.5 in 0.5 s
            // Halfway through the step the label should have risen 100 * 0.5 = 50 units and shrunk
            // to 2 - 1.5 * 0.5 = 1.25. The margins allow for sampling on the first frame after
            // 0.25 s.
            EXPECT_NEAR(label.transform().localPosition().y, 50, 8);
            EXPECT_NEAR(label.transform().localScale().x, 1.25f, 0.1f);
        }
    }
    const double end = realtime() - start;
    // Each step waits 0.5 s from when it began, checked once per frame: it may end a frame late.
    ASSERT_EQ(texts.size(), 4u);
    const char* expected[] = {"3", "2", "1", "GO"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(texts[i].first, expected[i]);
        if (i == 0) continue;
        // The expected value is the middle between a step ending on time and one ending a frame
        // late. The check accepts from half a frame under 0.5 s to one and a half frames over it.
        EXPECT_NEAR(texts[i].second - texts[i - 1].second, 0.5 + kFrame / 2, kFrame) << expected[i];
    }
    EXPECT_NEAR(end - texts[3].second, 0.5 + kFrame / 2, kFrame);
    EXPECT_EQ(Time::timeScale(), 1.f) << "exactly 1";
    EXPECT_FALSE(screens().bTapOnResume);
}

// What moves in play stops with the game: the clouds' drift, the coins' spin and a coin on
// its flight to the counter; the screens' own tweens and the countdown go on in real time.
TEST_F(Game, APauseHoldsTheCloudsTheCoinsAndAFlyingCoinWhileTheCountdownRuns) {
    play();
    GameObject* coin = GameObject::FindWithTag("Coin");
    ASSERT_NE(coin, nullptr);
    hero().OnTriggerEnter(*coin);  // a coin taken: one flies to the counter
    frames(10);
    // Where every tweened piece of the course and the flying coin stands.
    const auto moving = [&] {
        std::vector<std::pair<Vector3, Quaternion>> poses;
        // A std::function and not a plain lambda, because the walk calls itself for the children
        // and needs a name to capture.
        std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
            if (o.GetComponent<UITweener>())
                poses.emplace_back(o.transform().localPosition(), o.transform().localRotation());
            for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i));
        };
        walk(*GameObject::Find("ParllexaPlatForm"));
        walk(*GameObject::Find("CoinAniParent"));
        return poses;
    };
    // Guards the comparisons below: with nothing tweened found, two empty lists would be equal and
    // the pause would seem to hold.
    ASSERT_GT(moving().size(), 3u);
    ASSERT_EQ(GameObject::Find("CoinAniParent")->childCount(), 1u);
    tap(screens().m_PauseButton);
    const auto paused = moving();
    seconds(2);
    // Compared exactly, not within a margin: any drift or spin during the two seconds, however
    // small, is a failure.
    EXPECT_EQ(moving(), paused);
    ASSERT_EQ(GameObject::Find("CoinAniParent")->childCount(), 1u) << "the flying coin waits with the game";

    tapOnceSettled(screens().m_ResumeButton);
    UILabel& countDown = *screens().m_lbl_CountDown;
    const Vector3 risingFrom = countDown.transform().localPosition();
    seconds(0.25);
    // After 0.25 s the label has covered about half of its 100 units, so 30 is passed clearly
    // while the game itself is still nearly at a standstill.
    EXPECT_GT(countDown.transform().localPosition().y, risingFrom.y + 30) << "the countdown on real time";
    until([&] { return !shown(&countDown.gameObject()); });
    seconds(0.5);
    EXPECT_NE(moving(), paused);
}

// A run that climbs past the best score it began with, when that best was above 0, pulses
// the best's figure once and hears "New best!" at game over; any other run shows nothing new.
TEST_F(Game, PassingTheBestTheRunBeganWithIsCelebratedOnce) {
    struct Case {
        int startingBest, climbed;
        bool celebrated;
    };
    // The rows cover a best of 0, which is not celebrated however high the climb, a best that is
    // passed, one out of reach, and one merely equalled: 500 against 500 is not a new best.
    const Case cases[] = {{0, 500, false}, {300, 500, true}, {800, 500, false}, {500, 500, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "best " << c.startingBest << ", climbed " << c.climbed);
        // Written before the run starts, because the celebration compares against the best the run
        // began with. Setting it after the load would be too late for that run.
        Settings::get().iBestScore(c.startingBest);
        // The loop variable is a reference, so its address equals the array's start for the first
        // row alone.
        if (&c == cases)
            play();
        else
            load("InGameScene");  // a fresh run, the ads loaded since the first
        ParallaxBgScript& world = *hero()._ParallaxBgScript;
        const GameObject& best = world.m_lbl_HeightScoreCount->gameObject();
        float largest = 0;
        int pulses = 0;
        bool growing = false;
        hero().m_BoxCollider->setEnabled(false);  // the rows pass through the drone
        // The climb is made by moving the world down 10 units at a time with five frames between
        // moves. A climb of 500 takes 50 moves and 250 frames, enough to see a pulse grow and
        // settle.
        for (int y = 10; y <= c.climbed; y += 10) {
            world.updatePos({0, static_cast<float>(-y), 0});
            for (int i = 0; i < 5; ++i) {
                frames(1);
                const float scale = best.transform().localScale().x;
                // Counts the moments the scale rises above 1.01, not the frames it stays there. A
                // pulse lasting many frames counts once, and a second one is counted only after
                // the figure has shrunk back.
                if (scale > 1.01f && !growing) ++pulses;
                growing = scale > 1.01f;
                largest = std::max(largest, scale);
            }
        }
        seconds(1);
        EXPECT_EQ(pulses, c.celebrated ? 1 : 0);
        EXPECT_GT(largest, c.celebrated ? 1.4f : 0.99f);
        EXPECT_EQ(best.transform().localScale(), Vector3::one());
        EXPECT_EQ(world.passedStartingBest(), c.celebrated);

        // The collider has to be on again before the crash below, which depends on the drone
        // touching an obstacle.
        hero().m_BoxCollider->setEnabled(true);
        // The recording still holds the sounds of earlier rows, so the count below starts from
        // this position.
        const size_t heardBefore = audio.entries().size();
        crashIntoGameOver();
        EXPECT_EQ(shown(screens().m_lbl_NewBest), c.celebrated);
        const auto& heard = audio.entries();
        EXPECT_EQ(std::count_if(heard.begin() + static_cast<long>(heardBefore), heard.end(),
                                [](const auto& e) { return e.clip == GameClips::kNewBest; }),
                  c.celebrated ? 1 : 0);
    }
}

// A new player is told what to do: at the start of each of the first three runs, until
// the first tap or arrow key; a continuation is no new run; from the fourth run on, nothing.
TEST_F(Game, TheFirstThreeRunsBeginWithTheHintUntilTheFirstTapOrKey) {
    Settings::get().iHintRuns(0);
    play();
    // One reference serves all the runs here, as they start from the play button or a continuation
    // and not from a scene load.
    const Ref<GameObject> hint = GameObject::Find("FirstRunHint");
    ASSERT_TRUE(hint) << "shown as the first run begins";
    frames(30);
    EXPECT_TRUE(shown(hint)) << "until the player acts";
    stepper.pressKey(KeyCode::RightArrow);
    frames(1);
    EXPECT_FALSE(shown(hint));
    EXPECT_EQ(Settings::get().iHintRuns(), 1);

    struct Run {
        bool fresh, hinted;
    };
    // The saved count is 1 on entry. The first fresh run makes it 2, the continuation leaves it
    // there, the next fresh run makes it 3, and the last two fresh runs get no hint, so it ends at
    // 3.
    const Run runs[] = {{true, true}, {false, false}, {true, true}, {true, false}, {true, false}};
    for (const Run& r : runs) {
        SCOPED_TRACE(testing::Message() << "after " << Settings::get().iHintRuns() << " hinted runs");
        if (r.fresh) {
            crashIntoGameOver();
            tapOnceSettled(screens().m_PlayButton);
        } else {
            crashIntoOffer();
            tapOnceSettled(screens().m_CoinButton);
            until([&] { return hero().m_BoxCollider->enabled(); });  // past the countdown's "GO"
        }
        frames(2);
        EXPECT_EQ(shown(hint), r.hinted);
        if (!r.hinted) continue;
        tap(hero()._InGameScript->m_LeftButton);
        EXPECT_FALSE(shown(hint)) << "a tap ends it";
    }
    EXPECT_EQ(Settings::get().iHintRuns(), 3);
}

TEST_F(Game, ExitRestoresTheTimeScaleAndLeavesForTheMenu) {
    play();
    tap(screens().m_PauseButton);
    tapOnceSettled(screens().m_ExitButton);
    EXPECT_EQ(SceneManager::activeSceneName(), "SplashScene");
    EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(Game, TheGameRunsWithoutTheMenuBeforeIt) {
    load("InGameScene");
    EXPECT_FALSE(screens().loop_BG_Sound_Manager);
    crashIntoGameOver();  // no music player and no ad controller: no offer, no interstitial
    EXPECT_EQ(screens().m_lbl_CurrentScore->text, "Your Score : 0");
}

// ---- The save-me offer ----

struct Eligibility {
    // The first three values set up the crash and the rest is expected. The two positions are
    // compared only when their button is expected to be shown.
    int score, coins;
    bool rewarded;
    bool offer;
    bool coinButton, videoButton;
    Vector3 coinAt, videoAt;
};
// Deriving from the fixture as well as the parameter interface gives the table's cases the same
// crash and wait helpers as the plain tests.
class SaveMeEligibility : public Game, public ::testing::WithParamInterface<Eligibility> {};

TEST_P(SaveMeEligibility, OfferAndButtons) {
    const Eligibility c = GetParam();
    play(c.rewarded);
    crash(c.score, c.coins);
    const double start = realtime();
    // Waits for whichever screen comes first, so a wrong decision fails in the checks below
    // instead of in the wait.
    const double waited =
        until([&] { return shown(screens().m_SaveMeScreen) || shown(screens().m_GameOverScreen); });
    if (!c.offer) {
        EXPECT_TRUE(shown(screens().m_GameOverScreen));
        EXPECT_NEAR(waited, 1.0 + kFrame, 1.5 * kFrame)
            << "the game-over screen 1 s after the crash is noticed";
        return;
    }
    EXPECT_NEAR(realtime() - start, 1.1 + kFrame, 1.5 * kFrame);
    EXPECT_EQ(screens().m_lbl_SaveMeCountDown->text, "3");
    EXPECT_EQ(shown(screens().m_CoinButton), c.coinButton);
    EXPECT_EQ(shown(screens().m_WatchVideoButton), c.videoButton);
    EXPECT_EQ(shown(screens().m_lbl_or), c.coinButton && c.videoButton);
    if (c.coinButton) {
        EXPECT_EQ(screens().m_CoinButton->transform().localPosition(), c.coinAt);
        // The price is inclusive: 50 coins can pay, while 49 leave the button visible with the
        // text "50 coins needed" and no press accepted.
        const bool affordable = c.coins >= DroneGameOverScript::kContinuationPrice;
        EXPECT_EQ(screens().m_lbl_CoinPrice->text, affordable ? "50 coins" : "50 coins needed");
        EXPECT_EQ(UIFocusGroup::CanPress(screens().m_CoinButton.get()), affordable);
    }
    if (c.videoButton) {
        EXPECT_EQ(screens().m_WatchVideoButton->transform().localPosition(), c.videoAt);
    }
    // The wait stops on the frame the screen appears, before the slide has moved it, so the
    // starting height can be compared exactly.
    EXPECT_EQ(screens().m_SaveMeScreen->transform().localPosition().y, 800) << "slides in from above";
    seconds(0.55);
    EXPECT_EQ(screens().m_SaveMeScreen->transform().localPosition(), (Vector3{0, 0, 0}));
}

// Two buttons stand 130 units either side of the middle, and a button offered alone takes the
// middle. These constants must stay above the table, which copies them when the file's globals are
// initialised from top to bottom.
const Vector3 kLeft{-130, -114, 0}, kRight{130, -114, 0}, kCentre{0, -114, 0}, kNone{};
// A score of 400 gets no offer even with coins and a video. At 401 an offer needs at least one
// usable way to continue: 49 coins without a video bring none, but 49 with a video bring both
// buttons.
INSTANTIATE_TEST_SUITE_P(Table, SaveMeEligibility,
                         ::testing::Values(Eligibility{400, 100, true, false, false, false, kNone, kNone},
                                           Eligibility{401, 49, false, false, false, false, kNone, kNone},
                                           // The coin button stays, greyed, beside the video.
                                           Eligibility{401, 49, true, true, true, true, kLeft, kRight},
                                           Eligibility{401, 50, false, true, true, false, kCentre, kNone},
                                           Eligibility{401, 50, true, true, true, true, kLeft, kRight}),
                         [](const ::testing::TestParamInfo<Eligibility>& info) {
                             // Builds names such as "Score401Coins49WithVideo". The name must be
                             // unique and contain letters and digits only, so a new row needs a
                             // different score, coin or video combination.
                             const Eligibility& c = info.param;
                             return "Score" + std::to_string(c.score) + "Coins" + std::to_string(c.coins) +
                                    (c.rewarded ? "WithVideo" : "NoVideo");
                         });

TEST_F(Game, NoThanksBringsGameOverAtOnceAndAGreyedCoinButtonTakesNoPress) {
    play();
    crashIntoOffer(10);
    const size_t soundsBefore = tapSounds();
    stepper.tap(*UIRoot::Collect().CentreOf(*screens().m_CoinButton));  // a tap where it shows
    frames(1);
    EXPECT_TRUE(shown(screens().m_SaveMeScreen)) << "too few coins: the press does nothing";
    EXPECT_EQ(Settings::get().iCoin(), 10);
    EXPECT_FALSE(Settings::get().isRePlayActive());
    EXPECT_EQ(tapSounds(), soundsBefore);

    tapOnceSettled(screens().m_NoThanksButton);
    frames(1);
    EXPECT_FALSE(shown(screens().m_SaveMeScreen));
    EXPECT_TRUE(shown(screens().m_GameOverScreen));
    EXPECT_EQ(tapSounds(), soundsBefore + 1);
    const int gameOvers = Settings::get().iShowGameOverIntAdCount;
    // The offer's own game over is due less than six seconds after the offer appeared, so an
    // uncancelled one would raise the count within this wait.
    seconds(6);
    EXPECT_EQ(Settings::get().iShowGameOverIntAdCount, gameOvers) << "the offer's own game over never comes";
}

TEST_F(Game, TheGameOverMenuButtonLeavesForTheMenuAsThePauseScreensDoes) {
    play();
    crashIntoGameOver();
    tapOnceSettled(screens().m_PlayButton);
    frames(1);
    crashIntoGameOver();
    Time::setTimeScale(0.5f);  // whatever the scale, the menu runs at 1
    tapOnceSettled(screens().m_GameOverMenuButton);
    frames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "SplashScene");
    EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(Game, TheOfferCountsDownAndGivesWayToGameOver) {
    play();
    crash(401, 100);
    frames(1);  // noticed
    const double start = realtime();
    std::vector<std::pair<std::string, double>> seen;
    while (!shown(screens().m_GameOverScreen) && realtime() - start < 8) {
        frames(1);
        // Reads the figure only while the offer is up; before that the text is taken as empty and
        // not recorded.
        const std::string text = shown(screens().m_SaveMeScreen) ? screens().m_lbl_SaveMeCountDown->text : "";
        if (!text.empty() && (seen.empty() || seen.back().first != text))
            seen.emplace_back(text, realtime() - start);
    }
    const double gameOver = realtime() - start;
    // Timed callbacks land on frame boundaries, and each step schedules the next from there.
    const std::vector<std::pair<std::string, double>> expected{
        {"3", 1.1}, {"2", 2.8}, {"1", 3.8}, {"0", 4.8}};
    // The figures follow from the start: the offer shows at 1.1 s, its countdown begins 0.7 s
    // later at 1.8 s, and one-second steps give 2.8, 3.8 and 4.8. Game over comes at 1.8 + 4 = 5.8
    // s.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, expected[i].first);
        // A late step delays those after it, so the margin grows by one frame per figure: 1.5
        // frames for "3", 4.5 for "0".
        EXPECT_NEAR(seen[i].second, expected[i].second, (1.5 + static_cast<double>(i)) * kFrame)
            << seen[i].first;
    }
    EXPECT_NEAR(gameOver, 5.8, 2.5 * kFrame) << "scheduled once, 4 s after the countdown began";
    EXPECT_FALSE(shown(screens().m_SaveMeScreen));
}

TEST_F(Game, PayingWithCoinsFromExactlyFiftyLeavesOneAndContinuesHalfASecondLater) {
    // Without a video the coin button is the sole way to continue, so what follows can come from
    // the payment alone.
    play(false);
    const int best = 900;
    Settings::get().iBestScore(best);
    crashIntoOffer(50);
    tapOnceSettled(screens().m_CoinButton);
    EXPECT_FALSE(shown(screens().m_SaveMeScreen));
    EXPECT_EQ(Settings::get().iCoin(), 1) << "50 paid, the coin display adds one back";
    EXPECT_TRUE(Settings::get().isRePlayActive());
    EXPECT_EQ(Time::timeScale(), DroneGameOverScript::kStartingTimeScale);
    const double waited = until([&] { return !hero().isDeath; });
    EXPECT_NEAR(waited, 0.5, 1.5 * kFrame);
    EXPECT_FALSE(Settings::get().isRePlayActive()) << "the drone's reset consumed it";
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(screens().isShowGameOverScreen);
    EXPECT_EQ(Settings::get().iCurrentScore(), 401) << "a continuation keeps the run's score";
    seconds(6);
    EXPECT_FALSE(shown(screens().m_GameOverScreen)) << "the offer's pending game over was cancelled";
}

TEST_F(Game, AVideoClosedEarlyEndsTheRunAndOneWatchedToItsRewardContinues) {
    play();
    crashIntoVideo();
    // Closing without a reward first stands for a player who leaves the video early.
    ads.CloseAd();
    frames(1);
    EXPECT_TRUE(shown(screens().m_GameOverScreen));
    EXPECT_FALSE(Settings::get().isRePlayActive());

    tapOnceSettled(screens().m_PlayButton);
    // The second crash needs a video again, so the pending ad loads are completed before it.
    ads.CompleteLoads();
    crashIntoVideo();
    ads.EarnReward();
    ads.CloseAd();
    EXPECT_TRUE(Settings::get().isRePlayActive());
    const double waited = until([&] { return !hero().isDeath; });
    EXPECT_NEAR(waited, 0.5, 1.5 * kFrame);
    EXPECT_FALSE(shown(screens().m_GameOverScreen));
    EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(Game, AVideoTapWithTheVideoGoneLeadsToGameOver) {
    play();
    crash(401, 0);
    frames(1);                                           // noticed, with the video ready: an offer comes
    AdController::Instance->RequestAndLoadRewardedAd();  // and then the video is no longer ready
    ads.FailLoads(AdFormat::Rewarded);
    until([&] { return shown(screens().m_SaveMeScreen); });
    seconds(0.55);
    EXPECT_TRUE(shown(screens().m_WatchVideoButton)) << "offered alone all the same";
    tapOnceSettled(screens().m_WatchVideoButton);
    EXPECT_TRUE(shown(screens().m_GameOverScreen));
    EXPECT_FALSE(ads.showing());
}

TEST_F(Game, LeavingTheOfferEarlyBringsTheGameOverScreenOnce) {
    struct Case {
        const char* when;
        double afterSlideIn;  // the countdown begins 0.7 s after the screen came
    };
    // The countdown starts 0.7 s after the screen, so 0.1 s falls before it and 1.5 s falls 0.8 s
    // into it.
    const Case cases[] = {{"before its countdown", 0.1}, {"during its countdown", 1.5}};
    play();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        load("InGameScene");
        Settings::get().iShowGameOverIntAdCount = 0;
        crash(401, 100);
        until([&] { return shown(screens().m_SaveMeScreen); });
        seconds(c.afterSlideIn);
        pressBack();
        EXPECT_TRUE(shown(screens().m_GameOverScreen));
        EXPECT_EQ(Settings::get().iShowGameOverIntAdCount, 1);
        // The offer's scheduled game over would come 0.7 + 4 = 4.7 s after the screen appeared, so
        // six more seconds run past it in both cases.
        seconds(6);
        EXPECT_EQ(Settings::get().iShowGameOverIntAdCount, 1) << "not a second time";
        EXPECT_FALSE(shown(screens().m_SaveMeScreen));
    }
}

TEST_F(Game, AnOfferRightAfterAnEarlierOneCountsItsOwnSeconds) {
    play();
    crash(401, 100);
    until([&] { return screens().IsInvoking("UpdateSaveMeCountDownText"); });
    // Leaves the first offer 0.2 s into a one-second step. If that step survived, it would also
    // change the figure of the second offer and its seconds would come out short.
    seconds(0.2);
    pressBack();  // the earlier offer's countdown is left with a step pending
    tapOnceSettled(screens().m_PlayButton);
    crash(401, 100);
    until([&] { return screens().IsInvoking("UpdateSaveMeCountDownText"); });
    const double start = realtime();
    std::vector<std::pair<std::string, double>> seen{{screens().m_lbl_SaveMeCountDown->text, 0}};
    while (realtime() - start < 3.5) {
        frames(1);
        const std::string text = screens().m_lbl_SaveMeCountDown->text;
        if (text != seen.back().first) seen.emplace_back(text, realtime() - start);
    }
    ASSERT_EQ(seen.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // The subtraction is unsigned, but i stops at 3, so the expected figures run 3, 2, 1, 0
        // without wrapping.
        EXPECT_EQ(seen[i].first, std::to_string(3 - i));
        EXPECT_NEAR(seen[i].second, static_cast<double>(i), (1.5 + static_cast<double>(i)) * kFrame);
    }
}

TEST_F(Game, APressBeforeTheOfferStandsStillDoesNothingAndPayingLaterBringsNoGameOver) {
    play();
    crash(401, 100);
    until([&] { return shown(screens().m_SaveMeScreen); });
    seconds(0.1);
    // The button is still sliding in: pressed where it is now, as a player would, it is held
    // back (the countdown has not begun yet).
    UIClickListener::Get(*screens().m_CoinButton).Click();
    frames(1);
    EXPECT_TRUE(shown(screens().m_SaveMeScreen));
    EXPECT_EQ(Settings::get().iCoin(), 100);
    tapOnceSettled(screens().m_CoinButton);
    // The payment takes 50 and the coin display adds one back: 100 - 50 + 1 = 51. A press accepted
    // earlier as well would have left less.
    EXPECT_EQ(Settings::get().iCoin(), 51);
    seconds(8);
    EXPECT_FALSE(hero().isDeath);
    EXPECT_FALSE(shown(screens().m_GameOverScreen));
    EXPECT_EQ(Settings::get().iShowGameOverIntAdCount, 0);
}

// ---- Game over and the next run ----

TEST_F(Game, TheGameOverLinesShowTheBestScoreAndTheScore) {
    play();
    Settings::get().iBestScore(1200);
    // With 350 points there is no offer, and the score stays under the best of 1200, so both lines
    // can be told apart.
    crash(350);
    until([&] { return shown(screens().m_GameOverScreen); });
    EXPECT_EQ(screens().m_lbl_HeightScore->text, "High Score : 1200");
    EXPECT_EQ(screens().m_lbl_CurrentScore->text, "Your Score : 350");
}

TEST_F(Game, OnlyTheSixthGameOverScreenShowsAnInterstitial) {
    play();
    for (int screen = 1; screen <= 7; ++screen) {
        SCOPED_TRACE(screen);
        // Drops the lines gathered so far, so that the second call below returns just those
        // written during this crash and its game-over screen.
        freshAdLines();
        crashIntoGameOver();
        const Lines lines = freshAdLines();
        // Asked at every screen; the one shown at the sixth is used up, so the seventh hears no.
        const std::string answer = screen == 7 ? "IsInterstitialAdLoad : NO" : "IsInterstitialAdLoad : YES";
        EXPECT_NE(std::find(lines.begin(), lines.end(), answer), lines.end());
        frames(1);
        EXPECT_EQ(ads.showing().has_value(), screen == 6);
        // The interstitial has to be closed before the play button is tapped for the next run.
        if (ads.showing()) ads.CloseAd();
        tapOnceSettled(screens().m_PlayButton);
    }
}

TEST_F(Game, ThePlayButtonStartsTheFreshRunInsideTheTap) {
    play();
    crashIntoGameOver();
    clickCovered(screens().m_PauseButton);  // dead: nothing
    // Waits out the press guard and then clicks directly, with no frame stepped before the checks.
    // They therefore see what the click itself did, not what a later frame added.
    until([&] { return !UIPressGuard::HoldsBack(*screens().m_PlayButton); });
    log.clear();
    UIClickListener::Get(*screens().m_PlayButton).Click();
    EXPECT_FALSE(screens().isShowGameOverScreen);
    EXPECT_FALSE(hero().isDeath);
    EXPECT_FALSE(shown(screens().m_GameOverScreen));
    EXPECT_EQ(Time::timeScale(), 1.f);
    const Lines info = log.lines(PlatformLog::Level::Info);
    EXPECT_EQ(std::count(info.begin(), info.end(), "PlayButtonOnTap"), 1) << "one play, the second ignored";
}

TEST_F(Game, ASecondPlayWhileAContinuationIsOnItsWayIsIgnored) {
    play();
    crashIntoGameOver();
    // A payment's flag left from an earlier launch makes the play button continue the run.
    Settings::get().isRePlayActive(true);
    // Set after the crash, which wrote a score of 0. A fresh run would not keep 777, so the value
    // tells a continuation from a new run.
    Settings::get().iCurrentScore(777);
    tapOnceSettled(screens().m_PlayButton);
    tapOnceSettled(screens().m_PlayButton);
    // A continuation starts half a second after it is asked for, so 0.6 s is enough for it to have
    // begun.
    seconds(0.6);
    EXPECT_FALSE(hero().isDeath);
    EXPECT_EQ(Settings::get().iCurrentScore(), 777) << "one continuation, no fresh run after it";
    const Lines info = log.lines(PlatformLog::Level::Info);
    EXPECT_EQ(std::count(info.begin(), info.end(), "PlayButtonOnTap"), 1) << "one play, the second ignored";
}

TEST_F(Game, AVideoThatClosesAfterTheSceneIsGoneReachesNoOne) {
    play();
    crashIntoVideo();
    // The scene that asked for the video is left while the video is still showing, so the reward
    // and the close arrive with its scripts gone.
    SceneManager::LoadScene("SplashScene");
    ads.EarnReward();
    ads.CloseAd();
    // A few frames give anything queued by the ad callbacks the chance to run before the checks
    // for a stray continuation or an uncaught error.
    frames(3);
    EXPECT_FALSE(Settings::get().isRePlayActive());
    EXPECT_TRUE(stepper.engine().uncaughtErrors().empty());
}
}  // namespace
