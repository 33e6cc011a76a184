/*
 * Taps on simulated ads in the headless engine and checks three things: the texts in the UI's draw
 * list, whether the simulator still shows an ad, and a tap counter on a game button underneath.
 * Points are layout units with the origin in the middle and y pointing up, so the bottom edge is
 * at -640. Each tap needs a frame afterwards to be delivered.
 */
#include <gtest/gtest.h>

#include "platform/ads/AdOverlay.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/GameObject.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIColorRect.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "tests/support/TapCountingScreen.h"
#include "tests/support/TestAdSettings.h"

namespace {
// The texts the UI shows now, in drawing order.
std::vector<std::string> shownTexts() {
    std::vector<std::string> texts;
    for (const auto& item : UIRoot::Collect().widgets())
        if (const auto* label = dynamic_cast<const UILabel*>(item.widget)) texts.push_back(label->text);
    return texts;
}

bool shows(const std::string& text) {
    const auto texts = shownTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A game screen with one big button over the middle of the layout that counts its taps.
class Overlay : public ::testing::Test {
protected:
    void SetUp() override { createTapCountingScreen(gameTaps); }
    // Loads the ad at once and shows it; it opens in the frame this runs.
    void open(FullScreenAd& ad) {
        // The order matters: Show has no effect on an ad that is not loaded, and CompleteLoads
        // only finishes loads that LoadAd has started.
        ad.LoadAd(AdRequest{});
        sim.CompleteLoads();
        ad.Show();
        stepper.runFrames(1);
    }
    void tapAndStep(Vector2 point) {
        stepper.tap(point);
        stepper.runFrames(1);
    }

    int gameTaps = 0;
    HeadlessStepper stepper;
    // Must stay below the stepper: members are initialised in the order they are declared, and
    // Attach needs the stepper's engine.
    AdSimulator& sim = AdSimulator::Attach(stepper.engine(), testAdSettings());
};

TEST_F(Overlay, AFullScreenAdTakesEveryTapUntilItsCloseButtonIsTapped) {
    InterstitialAd ad("unit");
    open(ad);
    EXPECT_TRUE(shows("Test advertisement"));
    EXPECT_TRUE(shows("Interstitial"));
    EXPECT_EQ(shownTexts().back(), "Close") << "the close button is on top of everything";

    tapAndStep({0, 400});
    tapAndStep({-300, -600});
    EXPECT_TRUE(sim.showing()) << "taps beside the button do nothing";
    tapAndStep({150, -260});
    EXPECT_FALSE(sim.showing());
    EXPECT_FALSE(shows("Test advertisement"));
    EXPECT_EQ(gameTaps, 0) << "no tap on the ad reached the game";

    // This tap reaches the game, which shows that the zero above is due to the ad's cover and not
    // to a button that cannot be hit.
    tapAndStep({0, 0});
    EXPECT_EQ(gameTaps, 1);
}

TEST_F(Overlay, ARewardedAdCountsDownToItsReward) {
    RewardedAd ad("unit");
    bool rewarded = false;
    ad.OnUserEarnedReward().Subscribe([&](const Reward&) { rewarded = true; });
    open(ad);
    EXPECT_TRUE(shows("Rewarded video"));
    EXPECT_TRUE(shows("Reward in 5 s"));
    EXPECT_TRUE(shows("Close early (no reward)"));
    // About 2.5 s of the 5 s are left now, which the label shows as 3.
    stepper.runSeconds(2.5);
    EXPECT_TRUE(shows("Reward in 3 s"));
    // 2.5 + 2.6 = 5.1 s, just past the 5 s, so the reward is due whatever the frame steps add up
    // to. The ad stays open until it is tapped.
    stepper.runSeconds(2.6);
    EXPECT_TRUE(rewarded);
    EXPECT_TRUE(shows("Reward earned"));
    EXPECT_TRUE(shows("Close"));
    tapAndStep({0, -260});
    EXPECT_FALSE(sim.showing());
}

TEST_F(Overlay, TheBannerIsAStripAtTheBottomThatTheGameCannotBeTappedThrough) {
    BannerView banner("unit", AdSize::Banner(), AdPosition::Bottom);
    banner.LoadAd(AdRequest{});
    sim.CompleteLoads();
    stepper.runFrames(1);
    const UIColorRect* strip = nullptr;
    for (const auto& item : UIRoot::Collect().widgets())
        if (item.widget->gameObject().name() == "Banner ad")
            strip = dynamic_cast<const UIColorRect*>(item.widget);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->width, 320 * AdOverlay::kLayoutUnitsPerDp);
    EXPECT_EQ(strip->height, 50 * AdOverlay::kLayoutUnitsPerDp);
    // A strip 100 units high with its centre at -590 reaches from -640 to -540. The taps below use
    // this: -600 lies inside it and -500 above it.
    EXPECT_EQ(strip->transform().localPosition().y, -640 + 50);
    EXPECT_TRUE(shows("Test banner ad"));

    tapAndStep({0, -600});
    EXPECT_EQ(gameTaps, 0) << "the banner took the tap";
    tapAndStep({0, -500});
    EXPECT_EQ(gameTaps, 1) << "above the banner the game takes it";

    banner.Hide();
    stepper.runFrames(1);
    EXPECT_FALSE(shows("Test banner ad"));
    tapAndStep({0, -600});
    EXPECT_EQ(gameTaps, 2);
}
}  // namespace
