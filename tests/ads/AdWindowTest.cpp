/*
 * Renders a game screen, a banner and a full-screen ad through the window runner and judges the
 * picture by sampling single pixels. Sample points and the click position are given in layout
 * units and converted by UIViewport. The steps build on one another: the banner is seen before the
 * ad covers it, and the click must close the ad before the game can show again.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ads/AdSimulator.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/backend/Screenshot.h"
#include "platform/backend/SyntheticInput.h"
#include "platform/backend/WindowRunner.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UIColorRect.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIViewport.h"
#include "tests/ads/TestAdSettings.h"

namespace {
constexpr int kWidth = 360, kHeight = 640;  // the layout at half size, no bars

::testing::AssertionResult looksLike(const Screenshot& shot, Vector2 layout, std::uint32_t rgb) {
    const Vector2 p = UIViewport(shot.width(), shot.height()).ToPixels(layout);
    // The mask drops the top byte and keeps red, green and blue. Each may be off by up to 24: for
    // 0xF5C22E the blue, 46, accepts 22 to 70.
    const std::uint32_t seen = shot.pixel(static_cast<int>(p.x), static_cast<int>(p.y)) & 0xFFFFFF;
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((seen >> shift) & 255) - static_cast<int>((rgb >> shift) & 255)) > 24)
            return ::testing::AssertionFailure() << std::hex << "saw " << seen << ", expected about " << rgb;
    return ::testing::AssertionSuccess();
}

// In a real window (SDL's offscreen driver): a red game screen, the banner strip at its
// bottom, then a full-screen test ad over everything, closed by a click on its button.
TEST(AdWindow, TheTestAdAndTheBannerAreDrawnOverTheGame) {
    // Set before the runner exists, because SDL picks its drivers when it starts up; the 1
    // replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    WindowRunner::Options options;
    options.width = kWidth;
    options.height = kHeight;
    options.paced = false;
    WindowRunner runner(options);
    AdSimulator& sim = AdSimulator::Attach(runner.engine(), testAdSettings());
    GameObject* game = GameObject::Create("UI Root");
    game->AddComponent<UIRoot>();
    game->AddComponent<UIPanel>();
    auto* red = GameObject::Create("Game", game)->AddComponent<UIColorRect>();
    red->width = UIViewport::kLayoutWidth;
    red->height = UIViewport::kLayoutHeight;
    red->color = {1, 0, 0, 1};

    BannerView banner("unit", AdSize::Banner(), AdPosition::Bottom);
    banner.LoadAd(AdRequest{});
    // Finishes the banner's load at once, with no frames run to wait for it.
    sim.CompleteLoads();
    Screenshot shot = runner.RunAndCapture(2);
    EXPECT_TRUE(looksLike(shot, {300, -630}, 0xE6E8F2)) << "the banner strip";
    EXPECT_TRUE(looksLike(shot, {0, 300}, 0xFF0000)) << "the game above it";

    InterstitialAd ad("unit");
    ad.LoadAd(AdRequest{});
    sim.CompleteLoads();
    ad.Show();
    shot = runner.RunAndCapture(2);
    EXPECT_TRUE(looksLike(shot, {0, 400}, 0x12141F)) << "the ad's backdrop";
    EXPECT_TRUE(looksLike(shot, {-190, -260}, 0xF5C22E)) << "its close button";
    // This point showed the banner's colour before, so finding the backdrop here proves the
    // drawing order.
    EXPECT_TRUE(looksLike(shot, {300, -630}, 0x12141F)) << "over the banner too";

    const Vector2 button = UIViewport(kWidth, kHeight).ToPixels({-190, -260});
    // The click takes window pixels, and the frame after it lets the ad handle it.
    SyntheticInput::Click(static_cast<int>(button.x), static_cast<int>(button.y));
    runner.RunFrames(1);
    EXPECT_FALSE(sim.showing());
    shot = runner.RunAndCapture(1);
    EXPECT_TRUE(looksLike(shot, {0, 400}, 0xFF0000)) << "the game again";
    runner.End();
}
}  // namespace
