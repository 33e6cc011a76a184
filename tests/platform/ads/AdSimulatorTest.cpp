/*
 * Checks when simulated ads load, open, pay their reward and close, and what the game notices of
 * it. Ad events and the application pause hooks go into one log, so a single comparison covers
 * both their content and their order. Loading delays and the reward countdown pass only while the
 * stepper runs, whereas CompleteLoads, FailLoads, EarnReward and CloseAd take effect within the
 * call. The mute state belongs to AudioOutput and not to one ad, so the tests also check that it
 * is given back.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/ads/AdSimulator.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/MobileAdsEventExecutor.h"
#include "platform/ads/RewardedAd.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/system/PlatformLog.h"
#include "tests/support/TestAdSettings.h"

namespace {
using Log = std::vector<std::string>;

// Writes the application pause hooks it gets into the log.
struct PauseWatcher : Component {
    explicit PauseWatcher(Log& log) : log(log) {}
    void OnApplicationPause(bool paused) override { log.push_back(paused ? "game:Pause" : "game:Resume"); }
    Log& log;
};

// A scene that watches the pause hooks, the SDK simulation and a recorder for the audio.
class Sdk : public ::testing::Test {
protected:
    void SetUp() override { AudioOutput::install(&audio); }

    // A rewarded ad whose events are written into the log.
    std::unique_ptr<RewardedAd> rewarded() {
        // The handlers capture the fixture, so the ad must not outlive it; the tests keep it in a
        // local variable.
        auto ad = std::make_unique<RewardedAd>("unit");
        ad->OnAdLoaded().Subscribe([this] { log.push_back("loaded"); });
        ad->OnAdFailedToLoad().Subscribe([this](const std::string& why) { log.push_back("failed: " + why); });
        ad->OnAdOpening().Subscribe([this] { log.push_back("opening"); });
        ad->OnUserEarnedReward().Subscribe([this](const Reward& r) {
            log.push_back("reward " + r.Type + " " + std::to_string(static_cast<int>(r.Amount)));
        });
        ad->OnAdClosed().Subscribe([this] { log.push_back("closed"); });
        return ad;
    }
    template <class Ad>
    void loadNow(Ad& ad) {
        ad.LoadAd(AdRequest{});
        sim.CompleteLoads();
    }

    // Declared first and so destroyed last: the PauseWatcher in the scene holds a reference to it
    // until the stepper is gone. The audio backend outlives the stepper in the same way.
    Log log;
    HeadlessAudioBackend audio;
    HeadlessStepper stepper;
    // Some tests attach again with other settings and go on using this reference, so they rely on
    // a second Attach to the same engine keeping the simulator object.
    AdSimulator& sim = AdSimulator::Attach(stepper.engine(), testAdSettings());
    GameObject* scene = [this] {
        GameObject* o = GameObject::Create("scene");
        o->AddComponent<PauseWatcher>(log);
        return o;
    }();
};

TEST_F(Sdk, InitialisationCallsBackOffTheMainThreadAndTheExecutorGetsBackOnIt) {
    // A default thread id equals that of no running thread, so the check of actionThread fails if
    // the action never ran.
    std::thread::id callbackThread, actionThread;
    long actionFrame = -1;
    long callbackFrame = -1;
    MobileAds::Initialize([&](const InitializationStatus&) {
        callbackThread = std::this_thread::get_id();
        callbackFrame = stepper.engine().time().frameCount;
        MobileAdsEventExecutor::ExecuteInUpdate([&] {
            actionThread = std::this_thread::get_id();
            actionFrame = Time::frameCount();
        });
    });
    // Still pending at 0.45 s and done by 0.55 s: the two checks enclose the delay from both
    // sides.
    stepper.runSeconds(0.45);
    EXPECT_FALSE(sim.initialized());
    stepper.runSeconds(0.1);
    ASSERT_TRUE(sim.initialized());
    EXPECT_NE(callbackThread, std::this_thread::get_id());
    EXPECT_EQ(actionThread, std::this_thread::get_id()) << "the action ran on the main thread";
    EXPECT_EQ(actionFrame, callbackFrame + 1) << "at the next frame";
}

TEST_F(Sdk, LoadsCompleteAfterTheDelayAndFillByChanceRepeatably) {
    auto ad = rewarded();
    ad->LoadAd(AdRequest{});
    EXPECT_EQ(sim.runningLoads(AdFormat::Rewarded), 1u);
    // The same bracket for a load: unfinished at 0.9 s, finished by 1.1 s.
    stepper.runSeconds(0.9);
    EXPECT_FALSE(ad->IsLoaded());
    stepper.runSeconds(0.2);
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_EQ(log, (Log{"loaded"}));

    // Twenty loads of an interstitial at an even chance, twice with one seed and once with another.
    auto pattern = [&](std::uint32_t seed) {
        AdSettings s = testAdSettings();
        s.interstitialFill = 0.5;
        s.seed = seed;
        // Attaching again starts the chances over from the seed, so a pattern does not depend on
        // the loads made before it.
        AdSimulator::Attach(stepper.engine(), s);
        std::string fills;
        InterstitialAd interstitial("unit");
        for (int i = 0; i < 20; ++i) {
            interstitial.LoadAd(AdRequest{});
            // Slightly longer than the loading delay, so the load has ended in success or failure
            // before its result is read and the next one starts.
            stepper.runSeconds(1.05);
            fills += interstitial.IsLoaded() ? 'F' : '-';
        }
        return fills;
    };
    const std::string first = pattern(7);
    EXPECT_EQ(pattern(7), first);
    EXPECT_NE(pattern(8), first);
    // A simulator that always or never fills would also repeat itself; both letters must occur to
    // show that chance decides.
    EXPECT_NE(first.find('F'), std::string::npos);
    EXPECT_NE(first.find('-'), std::string::npos);
}

TEST_F(Sdk, AFormatThatNeverFillsFailsItsLoads) {
    AdSettings s = testAdSettings();
    s.rewardedFill = 0;
    AdSimulator::Attach(stepper.engine(), s);
    auto ad = rewarded();
    ad->LoadAd(AdRequest{});
    stepper.runSeconds(1.1);
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_EQ(log, (Log{"failed: No fill."}));
    ad->Show();
    stepper.runFrames(1);
    EXPECT_FALSE(sim.showing()) << "an ad that is not loaded does not show";
}

TEST_F(Sdk, AShownAdCoversTheGameUntilItCloses) {
    auto ad = rewarded();
    loadNow(*ad);
    ad->Show();
    EXPECT_FALSE(ad->IsLoaded()) << "a shown ad no longer counts as loaded";
    // Drops the "loaded" entry, so the comparisons below begin with the pause.
    log.clear();
    const float gameTime = Time::time();
    stepper.runSeconds(2);
    EXPECT_EQ(log, (Log{"game:Pause", "opening"}));
    EXPECT_EQ(Time::time(), gameTime) << "the scene does not advance";
    EXPECT_TRUE(AudioOutput::muted());
    EXPECT_EQ(audio.entries().back().kind, HeadlessAudioBackend::Kind::Mute);
    ASSERT_TRUE(sim.showing());
    // The reward is due after 5 s and 2 s have run, which leaves 3 s; the tolerance covers the
    // length of a frame or so.
    EXPECT_NEAR(sim.showing()->secondsToReward, 3.0, 0.05);

    sim.EarnReward();
    EXPECT_THROW(sim.EarnReward(), std::logic_error) << "one reward a showing";
    sim.CloseAd();
    // The refused second reward left no entry. The game resumes before "closed" is raised, so a
    // handler of that event already finds the game running.
    EXPECT_EQ(log, (Log{"game:Pause", "opening", "reward coins 10", "game:Resume", "closed"}));
    EXPECT_FALSE(AudioOutput::muted());
    EXPECT_FALSE(sim.showing());
    EXPECT_THROW(sim.CloseAd(), std::logic_error);
    stepper.runFrames(1);
    EXPECT_GT(Time::time(), gameTime);
    EXPECT_FALSE(ad->IsLoaded());
}

TEST_F(Sdk, TheRewardComesByTheClockAndTheBackKeyClosesEarly) {
    auto ad = rewarded();
    loadNow(*ad);
    ad->Show();
    // 4.9 s and the one frame for the key stay short of the 5 s, so no reward may appear in the
    // log.
    stepper.runSeconds(4.9);
    stepper.pressKey(KeyCode::Escape);
    stepper.runFrames(1);
    EXPECT_EQ(log, (Log{"loaded", "game:Pause", "opening", "game:Resume", "closed"}))
        << "closed before its reward";

    log.clear();
    // The same ad object can be loaded and shown again after closing, and its countdown starts
    // anew: the 4.9 s of the first showing do not count.
    loadNow(*ad);
    ad->Show();
    stepper.runSeconds(5.1);
    EXPECT_EQ(log, (Log{"loaded", "game:Pause", "opening", "reward coins 10"}));
    EXPECT_TRUE(sim.showing()) << "the player closes it";
    sim.CloseAd();
}

TEST_F(Sdk, AutoCloseEndsFullScreenAdsByThemselves) {
    AdSettings s = testAdSettings();
    s.autoClose = true;
    AdSimulator::Attach(stepper.engine(), s);
    auto ad = rewarded();
    loadNow(*ad);
    ad->Show();
    // With autoClose the rewarded ad closes as soon as its 5 s are over, and the reward still
    // comes before the closing events.
    stepper.runSeconds(5.1);
    EXPECT_EQ(log, (Log{"loaded", "game:Pause", "opening", "reward coins 10", "game:Resume", "closed"}));

    InterstitialAd interstitial("unit");
    loadNow(interstitial);
    interstitial.Show();
    // The interstitial is open at 2.9 s and gone by 3.1 s, so its own showing time lies between
    // these.
    stepper.runSeconds(2.9);
    EXPECT_TRUE(sim.showing());
    stepper.runSeconds(0.2);
    EXPECT_FALSE(sim.showing());
}

TEST_F(Sdk, BannersShowOnceLoadedUntilHiddenAndGoWithTheirObject) {
    auto banner = std::make_unique<BannerView>("unit", AdSize::Banner(), AdPosition::Bottom);
    EXPECT_FALSE(sim.bannerVisible());
    loadNow(*banner);
    EXPECT_TRUE(sim.bannerVisible());
    banner->Hide();
    EXPECT_FALSE(sim.bannerVisible());
    // Hiding keeps the loaded banner, so Show brings it back without another LoadAd.
    banner->Show();
    EXPECT_TRUE(sim.bannerVisible());
    banner.reset();
    EXPECT_FALSE(sim.bannerVisible()) << "a dropped banner leaves the screen";

    BannerView destroyed("unit", AdSize::Banner(), AdPosition::Bottom);
    loadNow(destroyed);
    destroyed.Destroy();
    EXPECT_FALSE(sim.bannerVisible());
    // Destroy is final, unlike Hide: loading the banner again is an error.
    EXPECT_THROW(destroyed.LoadAd(AdRequest{}), std::logic_error);
}

TEST_F(Sdk, ADestroyedAdOfAnyFormatIsNotShown) {
    PlatformLog::Capture capture;
    BannerView banner("banner unit", AdSize::Banner(), AdPosition::Bottom);
    InterstitialAd interstitial("interstitial unit");
    loadNow(banner);
    loadNow(interstitial);
    banner.Destroy();
    interstitial.Destroy();
    // Showing a destroyed ad only logs a warning, while loading a destroyed one throws. Both calls
    // are made on ads that had loaded, so a missing load is not what keeps them off the screen.
    EXPECT_NO_THROW(banner.Show());
    EXPECT_NO_THROW(interstitial.Show());
    stepper.runFrames(1);
    EXPECT_FALSE(sim.bannerVisible());
    EXPECT_FALSE(sim.showing());
    EXPECT_EQ(capture.lines(PlatformLog::Level::Warning),
              (Log{"Ad unit \"banner unit\": a destroyed ad is not shown.",
                   "Ad unit \"interstitial unit\": a destroyed ad is not shown."}));
}

TEST_F(Sdk, DroppedAndDestroyedAdsRaiseNothingMore) {
    auto dropped = rewarded();
    dropped->LoadAd(AdRequest{});
    dropped.reset();
    // Runs past the moment the load would have ended, when a load that outlived its ad would still
    // raise an event.
    stepper.runSeconds(1.1);
    EXPECT_EQ(log, Log{});

    InterstitialAd interstitial("unit");
    loadNow(interstitial);
    interstitial.Show();
    stepper.runFrames(1);
    ASSERT_TRUE(sim.showing());
    interstitial.Destroy();
    EXPECT_FALSE(sim.showing()) << "destroying the showing ad ends its cover";
    EXPECT_FALSE(AudioOutput::muted());
    // Both ads are gone by now; a load still tied to one of them would be reached by this call.
    sim.FailLoads();
}

TEST_F(Sdk, TheDriveCompletesOrFailsLoadsOfOneFormat) {
    auto ad = rewarded();
    InterstitialAd interstitial("unit");
    ad->LoadAd(AdRequest{});
    interstitial.LoadAd(AdRequest{});
    sim.FailLoads(AdFormat::Rewarded);
    EXPECT_EQ(log, (Log{"failed: No fill."}));
    // Without a format the count covers all formats; only the interstitial's load is left.
    EXPECT_EQ(sim.runningLoads(), 1u);
    sim.CompleteLoads(AdFormat::Interstitial);
    EXPECT_TRUE(interstitial.IsLoaded());
    EXPECT_EQ(sim.runningLoads(), 0u);
}

// Does not use the fixture, because the stepper has to be torn down inside the test for the mute
// state to be read afterwards. Leaving the block destroys the interstitial first and then the
// stepper, with no CloseAd before it.
TEST(SdkTeardown, AnAdStillShowingGivesTheSoundBack) {
    {
        HeadlessStepper stepper;
        AdSimulator& sim = AdSimulator::Attach(stepper.engine(), testAdSettings());
        InterstitialAd interstitial("unit");
        interstitial.LoadAd(AdRequest{});
        sim.CompleteLoads();
        interstitial.Show();
        stepper.runFrames(1);
        ASSERT_TRUE(AudioOutput::muted());
    }
    EXPECT_FALSE(AudioOutput::muted());
}

TEST_F(Sdk, OnlyTheExecutorMayBeUsedOffTheMainThread) {
    bool refused = false;
    MobileAds::Initialize([&](const InitializationStatus&) {
        // The exception is thrown on the callback's thread, where the test body could not catch
        // it, so it is caught here and passed on as a flag.
        try {
            RewardedAd ad("unit");
        } catch (const std::logic_error&) {
            refused = true;
        }
    });
    stepper.runSeconds(0.6);
    EXPECT_TRUE(refused);
}
}  // namespace
