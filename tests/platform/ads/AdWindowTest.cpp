/*
 * Checks the simulated ads as drawn pixels and through window input, with SDL drawing offscreen in
 * software. Screenshots are sampled at layout points, while synthetic clicks need window pixels,
 * so pixelAt converts those first. A click or key press takes effect in the next frame that is
 * run.
 */
#include <gtest/gtest.h>

#include "platform/ads/AdSimulator.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UIFocus.h"
#include "platform/window/SyntheticInput.h"
#include "tests/support/OffscreenWindow.h"
#include "tests/support/TestAdSettings.h"

namespace {
// In a real window (SDL's offscreen driver): a red game screen, the banner strip at its
// bottom, then a full-screen test ad over everything, closed by a click on its button.
TEST(AdWindow, TheTestAdAndTheBannerAreDrawnOverTheGame) {
    // windowOptions sets SDL's driver variables while it builds the options, so they are in place
    // before the window opens.
    WindowRunner runner(offscreen::windowOptions());
    AdSimulator& sim = AdSimulator::Attach(runner.engine(), testAdSettings());
    offscreen::createGameScreen({1, 0, 0, 1});

    BannerView banner("unit", AdSize::Banner(), AdPosition::Bottom);
    banner.LoadAd(AdRequest{});
    sim.CompleteLoads();
    Screenshot shot = runner.RunAndCapture(2);
    // 10 units above the bottom edge and thus inside the strip. looksLike lets each colour channel
    // differ by up to 24.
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

    // The window is the layout at half size with y pointing down, so (-190, -260) becomes pixel
    // (180 - 95, 320 + 130) = (85, 450).
    const Vector2 button = offscreen::pixelAt({-190, -260});
    SyntheticInput::Click(static_cast<int>(button.x), static_cast<int>(button.y));
    runner.RunFrames(1);
    EXPECT_FALSE(sim.showing());
    shot = runner.RunAndCapture(1);
    EXPECT_TRUE(offscreen::looksLike(shot, {0, 400}, 0xFF0000)) << "the game again";
    runner.End();
}

// The full-screen ad's close button has the keyboard's focus: after a click on the ad,
// Space and Enter close it at once, and Tab first shows the ring around the button.
TEST(AdWindow, TheKeyboardClosesTheAdThroughItsFocusedCloseButton) {
    WindowRunner runner(offscreen::windowOptions());
    AdSimulator& sim = AdSimulator::Attach(runner.engine(), testAdSettings());
    offscreen::createGameScreen({1, 0, 0, 1});
    InterstitialAd ad("unit");
    // Showing an ad uses up its load, so each round loads it again. A failed ASSERT in here leaves
    // only the lambda, not the test.
    const auto show = [&] {
        ad.LoadAd(AdRequest{});
        sim.CompleteLoads();
        ad.Show();
        runner.RunFrames(2);
        ASSERT_TRUE(sim.showing());
    };
    const struct {
        SyntheticInput::Key key;
        const char* name;
    } presses[] = {{SyntheticInput::Key::Space, "Space"}, {SyntheticInput::Key::Enter, "Enter"}};
    for (const auto& press : presses) {
        show();
        const Vector2 backdrop = offscreen::pixelAt({0, 400});
        SyntheticInput::Click(static_cast<int>(backdrop.x), static_cast<int>(backdrop.y));
        runner.RunFrames(1);
        ASSERT_TRUE(sim.showing()) << "a click beside the button leaves the ad";
        // A click does not bring up the focus ring, yet the key press below still reaches the
        // close button: focus and its visible ring are separate.
        EXPECT_FALSE(UIFocus::current().ringShows());
        SyntheticInput::Press(press.key);
        runner.RunFrames(1);
        EXPECT_FALSE(sim.showing()) << press.name << " closes the ad at once";
    }

    show();
    SyntheticInput::Press(SyntheticInput::Key::Tab);
    runner.RunFrames(1);
    ASSERT_TRUE(sim.showing()) << "Tab only shows the focus";
    const GameObject* ring = UIFocus::RingTarget();
    // Has to stop the test on null, since the next line reads the target's name.
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->name(), "Close");
    SyntheticInput::Press(SyntheticInput::Key::Enter);
    runner.RunFrames(1);
    EXPECT_FALSE(sim.showing());
    runner.End();
}
}  // namespace
