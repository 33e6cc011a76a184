/*
 * Draws an alert dialog over a plain red screen with SDL's software renderer, judges the picture
 * by a few sampled pixels, then answers the dialog with an injected click. Probe points and the
 * click are given in layout units, with the origin at the centre and y upwards, and UIViewport
 * turns them into window pixels. The answer comes back through the callback handed to Show, which
 * writes into a vector of the test.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend/Screenshot.h"
#include "platform/backend/SyntheticInput.h"
#include "platform/backend/WindowRunner.h"
#include "platform/core/GameObject.h"
#include "platform/dialog/AlertDialog.h"
#include "platform/ui/UIColorRect.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIViewport.h"

namespace {
constexpr int kWidth = 360, kHeight = 640;  // the layout at half size, no bars

::testing::AssertionResult looksLike(const Screenshot& shot, Vector2 layout, std::uint32_t rgb) {
    const Vector2 p = UIViewport(shot.width(), shot.height()).ToPixels(layout);
    const std::uint32_t seen = shot.pixel(static_cast<int>(p.x), static_cast<int>(p.y)) & 0xFFFFFF;
    // Red, green and blue are compared apart, each with a margin of 24, so small rounding in the
    // blending passes: an expected 0x80 (128) accepts 104 to 152.
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((seen >> shift) & 255) - static_cast<int>((rgb >> shift) & 255)) > 24)
            return ::testing::AssertionFailure() << std::hex << "saw " << seen << ", expected about " << rgb;
    return ::testing::AssertionSuccess();
}

// In a real window (SDL's offscreen driver): a red game screen, dimmed under the dialog's
// box, then answered by a click on the dialog's positive button.
TEST(AlertDialogWindow, TheDialogIsDrawnOverTheGameAndAnsweredByAClick) {
    // Both variables must be set before the runner is built, because SDL picks its drivers when it
    // starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    std::vector<std::string> answers;
    WindowRunner::Options options;
    options.width = kWidth;
    options.height = kHeight;
    options.paced = false;
    WindowRunner runner(options);
    GameObject* game = GameObject::Create("UI Root");
    game->AddComponent<UIRoot>();
    game->AddComponent<UIPanel>();
    auto* red = GameObject::Create("Game", game)->AddComponent<UIColorRect>();
    red->width = UIViewport::kLayoutWidth;
    red->height = UIViewport::kLayoutHeight;
    red->color = {1, 0, 0, 1};

    AlertDialog& dialog = AlertDialog::current();
    dialog.Show("Quit", "Do you want to quit the game?", "Yes", "No",
                [&](const std::string& label) { answers.push_back(label); });
    Screenshot shot = runner.RunAndCapture(2);
    EXPECT_TRUE(looksLike(shot, {0, 500}, 0x800000)) << "the game, dimmed";
    EXPECT_TRUE(looksLike(shot, {-250, -40}, 0xFAFAFA)) << "the dialog's box";
    EXPECT_TRUE(looksLike(shot, {145, -140}, 0x00857A)) << "its positive button, beside its text";

    // At half size {205, -110} becomes x = 180 + 102.5 and y = 320 + 55, so the click lands on
    // pixel (282, 375).
    const Vector2 button = UIViewport(kWidth, kHeight).ToPixels({205, -110});
    SyntheticInput::Click(static_cast<int>(button.x), static_cast<int>(button.y));
    runner.RunFrames(1);
    EXPECT_EQ(answers, std::vector<std::string>{"Yes"});
    shot = runner.RunAndCapture(1);
    EXPECT_TRUE(looksLike(shot, {0, 0}, 0xFF0000)) << "the game again";
    runner.End();
}
}  // namespace
