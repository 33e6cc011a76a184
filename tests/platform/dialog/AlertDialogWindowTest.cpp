#include <gtest/gtest.h>

#include "platform/dialog/AlertDialog.h"
#include "platform/window/SyntheticInput.h"
#include "tests/support/OffscreenWindow.h"

namespace {
// In a real window (SDL's offscreen driver): a red game screen, dimmed under the dialog's
// box, then answered by a click on the dialog's positive button.
TEST(AlertDialogWindow, TheDialogIsDrawnOverTheGameAndAnsweredByAClick) {
    std::vector<std::string> answers;
    WindowRunner runner(offscreen::windowOptions());
    offscreen::createGameScreen({1, 0, 0, 1});

    AlertDialog& dialog = AlertDialog::current();
    dialog.Show("Quit", "Do you want to quit the game?", "Yes", "No",
                [&](const std::string& label) { answers.push_back(label); });
    Screenshot shot = runner.RunAndCapture(2);
    EXPECT_TRUE(offscreen::looksLike(shot, {0, 500}, 0x6E0B18)) << "the game, dimmed";
    EXPECT_TRUE(offscreen::looksLike(shot, {-250, -40}, 0x3B4252)) << "the dialog's dark panel";
    EXPECT_TRUE(offscreen::looksLike(shot, {165, -142}, 0x5E81AC)) << "its positive button, beside its text";

    const Vector2 button = offscreen::pixelAt({105, -142});
    SyntheticInput::Click(static_cast<int>(button.x), static_cast<int>(button.y));
    runner.RunFrames(1);
    EXPECT_EQ(answers, std::vector<std::string>{"Yes"});
    shot = runner.RunAndCapture(1);
    EXPECT_TRUE(offscreen::looksLike(shot, {0, 0}, 0xFF0000)) << "the game again";
    runner.End();
}
}  // namespace
