#include <gtest/gtest.h>

#include "platform/ads/AdSimulator.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/window/SyntheticInput.h"
#include "tests/support/OffscreenWindow.h"
#include "tests/support/TestAdSettings.h"

namespace {
// In a real window (SDL's offscreen driver): a red game screen, the banner strip at its
// bottom, then a full-screen test ad over everything, closed by a click on its button.
TEST(AdWindow, TheTestAdAndTheBannerAreDrawnOverTheGame) {
    WindowRunner runner(offscreen::windowOptions());
    AdSimulator& sim = AdSimulator::Attach(runner.engine(), testAdSettings());
    offscreen::createGameScreen({1, 0, 0, 1});

    BannerView banner("unit", AdSize::Banner(), AdPosition::Bottom);
    banner.LoadAd(AdRequest{});
    sim.CompleteLoads();
    Screenshot shot = runner.RunAndCapture(2);
    EXPECT_TRUE(offscreen::looksLike(shot, {300, -630}, 0xE6E8F2)) << "the banner strip";
    EXPECT_TRUE(offscreen::looksLike(shot, {0, 300}, 0xFF0000)) << "the game above it";

    InterstitialAd ad("unit");
    ad.LoadAd(AdRequest{});
    sim.CompleteLoads();
    ad.Show();
    shot = runner.RunAndCapture(2);
    EXPECT_TRUE(offscreen::looksLike(shot, {0, 400}, 0x12141F)) << "the ad's backdrop";
    EXPECT_TRUE(offscreen::looksLike(shot, {-190, -260}, 0xF5C22E)) << "its close button";
    EXPECT_TRUE(offscreen::looksLike(shot, {300, -630}, 0x12141F)) << "over the banner too";

    const Vector2 button = offscreen::pixelAt({-190, -260});
    SyntheticInput::Click(static_cast<int>(button.x), static_cast<int>(button.y));
    runner.RunFrames(1);
    EXPECT_FALSE(sim.showing());
    shot = runner.RunAndCapture(1);
    EXPECT_TRUE(offscreen::looksLike(shot, {0, 400}, 0xFF0000)) << "the game again";
    runner.End();
}
}  // namespace
