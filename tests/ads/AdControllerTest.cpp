/*
 * Drives the advertisement controller against a simulated SDK and checks the lines it logs, the
 * ads it requests and what its callbacks report. Time moves as a test steps the engine, so a test
 * can stop between the SDK's answer, the requests that follow it and the end of the loads. The
 * tests complete, fail or close ads through the simulator, then compare the controller's flags and
 * the lines logged since the previous check. Each such check consumes its lines, so the order of
 * the checks within a test matters.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ads/AdController.h"
#include "platform/ads/AdSimulator.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/system/PlatformLog.h"
#include "tests/support/TestAdSettings.h"

namespace {
using Lines = std::vector<std::string>;

// The persistent "AdsAndroidManager" with its controller, the simulated SDK behind it and
// the platform log's error lines, where the controller writes.
class Controller : public ::testing::Test {
protected:
    Lines lines() const { return log.lines(PlatformLog::Level::Info); }
    // The lines written since the last call.
    Lines fresh() {
        // With 1 line seen and 7 logged, this returns the last 6 and sets seen to 7. A call whose
        // result is ignored, as in initialise(), drops the lines of the set-up.
        Lines all = lines();
        Lines news(all.begin() + static_cast<long>(seen), all.end());
        seen = all.size();
        return news;
    }
    // Leaves the three loads requested but still running, so that a test can complete or fail them
    // itself. The SDK has not answered after 0.45 s, and 0.6 s is too short for the loads to end
    // as well.
    void initialise() {
        stepper.runSeconds(0.6);
        fresh();
    }
    void loadAll() {
        initialise();
        sim.CompleteLoads();
        fresh();
    }

    // Declared first, so the capture is in place before the engine and the controller exist and
    // ends after them.
    PlatformLog::Capture log;
    size_t seen = 0;
    HeadlessStepper stepper;
    // Attached before the controller below is created, since members are initialised in their
    // declared order. The reward's type and amount are set here so that the logged "2.5 gems"
    // shows both values coming through from the SDK.
    AdSimulator& sim = AdSimulator::Attach(stepper.engine(), [] {
        AdSettings s = testAdSettings();
        s.rewardType = "gems";
        s.rewardAmount = 2.5;
        return s;
    }());
    // Belongs to its game object. Once a test has destroyed that object and run a frame, the
    // pointer must not be used; such tests ask the simulator, the log or AdController::Instance
    // instead.
    AdController* ads = GameObject::Create("AdsAndroidManager")->AddComponent<AdController>();
};

TEST_F(Controller, InitialisationRequestsTheThreeAdsOnTheMainThread) {
    EXPECT_EQ(AdController::Instance.get(), ads);
    stepper.runSeconds(0.45);
    EXPECT_TRUE(lines().empty());
    while (!sim.initialized()) stepper.runFrames(1);
    EXPECT_EQ(fresh(), (Lines{"Initialization start."})) << "from the SDK's callback";
    EXPECT_FALSE(ads->bannerView);
    // The requests follow one frame after the SDK's callback. Stepping by single frames above
    // keeps the two groups of lines apart; one long step would log all seven together.
    stepper.runFrames(1);
    EXPECT_EQ(fresh(),
              (Lines{"Initialization complete.", "Requesting Banner ad.", "Requesting Banner BannerAdUnitId.",
                     "Requesting Interstitial ad.", "Requesting Interstitial ad. InterstitialAdUnitId",
                     "Requesting Rewarded ad."}));
    EXPECT_TRUE(ads->bannerView && ads->interstitialAd && ads->rewardedAd);
    EXPECT_EQ(sim.runningLoads(), 3u);
    stepper.runSeconds(1.1);
    // Of the three loads, only the rewarded one logs its end. The banner becomes visible without a
    // call to ShowBannerAd().
    EXPECT_EQ(fresh(), (Lines{"HandleRewardedAdLoaded event received"}));
    EXPECT_TRUE(ads->isRewardedAdLoad());
    EXPECT_TRUE(sim.bannerVisible());
}

TEST_F(Controller, AVideoWatchedToItsRewardReportsTrueAfterANewLoadWasAskedFor) {
    loadAll();
    std::vector<bool> results;
    size_t loadsAtCallback = 0;
    std::thread::id callbackThread;
    ads->ShowRewardedAd([&](bool completed) {
        results.push_back(completed);
        // Counted inside the callback because the order is the point: the load of the next video
        // has to be running before the caller hears the result.
        loadsAtCallback = sim.runningLoads(AdFormat::Rewarded);
        callbackThread = std::this_thread::get_id();
    });
    EXPECT_FALSE(ads->isVideoCompleted);
    // Long enough for the reward, but the video stays open until CloseAd(). So isVideoCompleted is
    // already true while the caller's callback still waits.
    stepper.runSeconds(5.1);
    EXPECT_EQ(fresh(), (Lines{"HandleRewardedAdOpening event received",
                              "HandleRewardedAdRewarded event received for 2.5 gems"}));
    EXPECT_TRUE(ads->isVideoCompleted);
    EXPECT_TRUE(results.empty()) << "not before the video closes";
    sim.CloseAd();
    EXPECT_EQ(fresh(), (Lines{"HandleRewardedAdClosed event received"}));
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(loadsAtCallback, 1u);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());

    stepper.runSeconds(1.1);
    EXPECT_TRUE(ads->isRewardedAdLoad()) << "the next offer has a video";
    EXPECT_EQ(results.size(), 1u) << "called once";
}

TEST_F(Controller, AVideoClosedBeforeItsRewardReportsFalse) {
    loadAll();
    std::vector<bool> results;
    ads->ShowRewardedAd([&](bool completed) { results.push_back(completed); });
    // Two seconds end before the reward is earned. Closing still calls back, with false, so the
    // caller gets an answer either way.
    stepper.runSeconds(2);
    sim.CloseAd();
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(ads->isVideoCompleted);
}

// Covers two ways of not being ready: with no ad object yet, the call requests one; with an ad
// whose load failed, it starts a load again. Ten seconds later the video has not opened late and
// the callback has not run.
TEST_F(Controller, AVideoThatIsNotReadyIsLoadedAndNeverCallsBack) {
    bool called = false;
    ads->ShowRewardedAd([&](bool) { called = true; });
    EXPECT_EQ(fresh(), (Lines{"Requesting Rewarded ad.", "Rewarded ad is not ready yet."}))
        << "before initialisation there is no rewarded ad yet";
    initialise();
    sim.FailLoads(AdFormat::Rewarded);
    ads->ShowRewardedAd([&](bool) { called = true; });
    EXPECT_EQ(fresh(), (Lines{"Rewarded ad is not ready yet."}));
    EXPECT_EQ(sim.runningLoads(AdFormat::Rewarded), 1u) << "the failed one loads again";
    stepper.runSeconds(10);
    EXPECT_FALSE(called);
    EXPECT_FALSE(sim.showing());
}

TEST_F(Controller, InterstitialsAreRequestedAgainWhenNoneIsLoaded) {
    EXPECT_FALSE(ads->IsInterstitialAdLoad()) << "none before initialisation";
    EXPECT_EQ(fresh(),
              (Lines{"Requesting Interstitial ad.", "Requesting Interstitial ad. InterstitialAdUnitId",
                     "IsInterstitialAdLoad : NO"}));
    initialise();
    sim.CompleteLoads();
    // Kept to tell by identity whether the controller made a new ad object: the same one after a
    // YES, another once the ad was shown.
    const auto loaded = ads->interstitialAd;
    EXPECT_TRUE(ads->IsInterstitialAdLoad());
    EXPECT_EQ(fresh(), (Lines{"HandleRewardedAdLoaded event received", "IsInterstitialAdLoad : YES"}));
    EXPECT_EQ(ads->interstitialAd, loaded) << "nothing requested";

    ads->ShowInterstitialAd();
    EXPECT_EQ(fresh(), (Lines{"ShowInterstitialAd"}));
    stepper.runFrames(1);
    ASSERT_TRUE(sim.showing());
    EXPECT_EQ(sim.showing()->format, AdFormat::Interstitial);
    sim.CloseAd();
    EXPECT_FALSE(ads->IsInterstitialAdLoad()) << "a shown interstitial is used up";
    EXPECT_NE(ads->interstitialAd, loaded);

    ads->ShowInterstitialAd();
    // The first three lines come from IsInterstitialAdLoad() above, the last three from
    // ShowInterstitialAd(), which finds the replacement still loading and requests once more.
    EXPECT_EQ(fresh(),
              (Lines{"Requesting Interstitial ad.", "Requesting Interstitial ad. InterstitialAdUnitId",
                     "IsInterstitialAdLoad : NO", "ShowInterstitialAd", "Requesting Interstitial ad.",
                     "Requesting Interstitial ad. InterstitialAdUnitId"}));
    stepper.runFrames(1);
    EXPECT_FALSE(sim.showing()) << "nothing loaded, nothing shown";
}

TEST_F(Controller, TheBannerIsShownAndHiddenOnlyOnceItExists) {
    ads->ShowBannerAd();
    ads->HideBannerAd();
    ads->DestroyBannerAd();
    EXPECT_EQ(fresh(), (Lines{" ShowBannerAd "}));
    loadAll();
    ads->HideBannerAd();
    EXPECT_FALSE(sim.bannerVisible());
    ads->ShowBannerAd();
    EXPECT_TRUE(sim.bannerVisible());
}

TEST_F(Controller, ShowingTheBannerAfterItsDestructionShowsNothingAndSaysSo) {
    loadAll();
    ads->DestroyBannerAd();
    EXPECT_NO_THROW(ads->ShowBannerAd());
    EXPECT_FALSE(sim.bannerVisible());
    EXPECT_EQ(fresh(), (Lines{" ShowBannerAd "}));
    // The refusal is logged as a warning, which lines() does not read, so it is checked apart from
    // the controller's own line.
    EXPECT_TRUE(log.contains(PlatformLog::Level::Warning, "Ad unit \"" + AdController::BannerAdUnitId() +
                                                              "\": a destroyed ad is not shown."));
    stepper.runFrames(1);
    EXPECT_FALSE(sim.bannerVisible());
}

TEST_F(Controller, ItSurvivesSceneLoadsAndItsDestructionTakesItsAdsAlong) {
    SceneManager::Register("InGameScene", [] {});
    loadAll();
    SceneManager::LoadScene("InGameScene");
    EXPECT_EQ(GameObject::Find("AdsAndroidManager"), &ads->gameObject());
    EXPECT_TRUE(ads->isRewardedAdLoad()) << "keeps its loaded ads";

    Object::Destroy(&ads->gameObject());
    stepper.runFrames(1);
    EXPECT_FALSE(sim.bannerVisible());
    EXPECT_FALSE(AdController::Instance);
}

TEST_F(Controller, AVideoThatOutlivesItsControllerReachesItNoMore) {
    loadAll();
    // Asks for the video and destroys the controller in one frame, before the video opens.
    struct LastWish : Component {
        AdController* ads = nullptr;
        bool* called = nullptr;
        void Update() override {
            if (!ads) return;
            // Captures the flag's address and not this component, so the callback needs nothing
            // but the test's own variable.
            ads->ShowRewardedAd([called = called](bool) { *called = true; });
            Object::Destroy(&ads->gameObject());
            ads = nullptr;
        }
    };
    bool called = false;
    auto* wish = GameObject::Create("wish")->AddComponent<LastWish>();
    wish->ads = ads;
    wish->called = &called;
    // The first frame asks and destroys; by the second the video is open.
    stepper.runFrames(2);
    ASSERT_TRUE(sim.showing());
    sim.CloseAd();
    stepper.runFrames(1);
    EXPECT_EQ(fresh(), Lines{});
    EXPECT_FALSE(called);
}

// The SDK finishes its start with no controller left to tell: not even "Initialization start." is
// logged, and no error reaches the engine.
TEST_F(Controller, DestroyedBeforeTheSdkAnswersNothingFollows) {
    stepper.runFrames(1);
    Object::Destroy(&ads->gameObject());
    stepper.runSeconds(1);
    EXPECT_TRUE(sim.initialized());
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(stepper.engine().uncaughtErrors().empty());
}
}  // namespace
