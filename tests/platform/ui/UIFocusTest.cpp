/*
 * Drives keyboard and controller focus through a headless stepper and checks which button ends up
 * focused, pressed, ringed or darkened. The fixture builds a menu and a hidden dialog under one
 * root, and its button handlers append names to a shared list that the tests compare. Input is
 * queued on the stepper and takes effect when a frame runs, so the helpers queue first, step once
 * and then read the focus. The drawing tests collect the widgets again and replay them into a
 * recording canvas, reading the result from the recorded calls.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/GameObject.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIColorRect.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UIFocus.h"
#include "platform/ui/UIFocusGroup.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "tests/support/RecordingCanvas.h"

namespace {
using Names = std::vector<std::string>;

// A menu (three buttons, focus starting on the middle one) and a dialog over it (two
// buttons), each button recording its presses.
class Focus : public ::testing::Test {
protected:
    Focus() {
        root = GameObject::Create("UI Root");
        root->AddComponent<UIRoot>();
        root->AddComponent<UIPanel>();
        menu = group(root, {"Settings", "Play", "Quit"}, 0);
        // The menu names its starting button, while the dialog below leaves this unset and so
        // starts on the first entry of its order.
        menu->first = menu->order[1];
        dialog = group(GameObject::Create("Dialog", root), {"No", "Yes"}, 50);
        // Hidden before the first frame runs, so the tests begin with the menu holding the focus.
        dialog->gameObject().SetActive(false);
        stepper.runFrames(1);
    }

    // Depth 0 means that the screen already has its panel, as the root does here; another depth
    // adds one, which puts the dialog's 50 above the menu.
    UIFocusGroup* group(GameObject* screen, std::initializer_list<const char*> names, int depth) {
        if (depth) screen->AddComponent<UIPanel>()->depth = depth;
        auto* g = screen->AddComponent<UIFocusGroup>();
        float x = -200;
        for (const char* name : names) {
            GameObject* button = GameObject::Create(name, screen);
            // x grows before it is used, so the buttons sit at -80, 40 and 160; being 100 wide,
            // they leave gaps of 20 and no tap at a centre can reach a neighbour.
            button->transform().setLocalPosition({x += 120, 0, 0});
            button->AddComponent<UIColorRect>()->width = 100;
            UIClickListener::Get(*button).onClick.push_back(
                [this](GameObject* go) { pressed.push_back(go->name()); });
            g->order.emplace_back(button);
        }
        return g;
    }

    // An empty name stands for no focus at all, so tests can compare strings without checking for
    // null.
    std::string focused() {
        GameObject* f = UIFocus::current().focused();
        return f ? f->name() : "";
    }
    // Presses the keys together in the next frame; what has the focus after it.
    std::string keys(std::initializer_list<KeyCode> ks) {
        for (KeyCode k : ks) stepper.pressKey(k);
        stepper.runFrames(1);
        return focused();
    }

    HeadlessStepper stepper;
    GameObject* root;
    UIFocusGroup* menu;
    UIFocusGroup* dialog;
    Names pressed;
};
}  // namespace

TEST_F(Focus, KeysMoveThroughTheOrderWrappingAndPassingOverWhatCannotBePressed) {
    EXPECT_EQ(focused(), "Play") << "the screen's main button";
    // Each move starts where the one before ended, so the order of the rows matters: from Play,
    // Tab gives Quit, and the next Tab wraps to Settings. Escape closes the list as a key that
    // leaves the focus alone.
    const std::pair<KeyCode, const char*> moves[] = {
        {KeyCode::Tab, "Quit"},       {KeyCode::Tab, "Settings"},   {KeyCode::BackTab, "Quit"},
        {KeyCode::UpArrow, "Play"},   {KeyCode::DownArrow, "Quit"}, {KeyCode::RightArrow, "Settings"},
        {KeyCode::LeftArrow, "Quit"}, {KeyCode::Escape, "Quit"}};
    for (const auto& [key, expected] : moves) EXPECT_EQ(keys({key}), expected) << KeyName(key);
    EXPECT_TRUE(pressed.empty()) << "moving presses nothing";

    menu->order[1]->SetActive(false);                         // Play hidden
    UIClickListener::Get(*menu->order[0]).setEnabled(false);  // Settings takes no taps
    // From Quit the search wraps past Settings and Play, neither of which can be pressed, and
    // comes back to Quit.
    EXPECT_EQ(keys({KeyCode::Tab}), "Quit") << "the only one left";
}

TEST_F(Focus, EnterSpaceAndTheControllersAPressTheFocusedButtonAsATapWould) {
    for (KeyCode key : {KeyCode::Enter, KeyCode::Space}) keys({key});
    stepper.pressPad(PadButton::A);
    stepper.runFrames(1);
    EXPECT_EQ(pressed, (Names{"Play", "Play", "Play"}));
    // A press is a tap at the button's centre: what covers the button takes it.
    GameObject* cover = GameObject::Create("Cover", root);
    // The cover is centred and 720 wide, so it lies over Play at x = 40, in a higher panel. It has
    // no focus group, so Enter still goes to Play, but the tap lands on the cover.
    cover->AddComponent<UIPanel>()->depth = 10;
    cover->AddComponent<UIColorRect>()->width = 720;
    // A listener without handlers is enough to take the tap, so the count below stays at 3.
    UIClickListener::Get(*cover);
    keys({KeyCode::Enter});
    EXPECT_EQ(pressed.size(), 3u);
}

TEST_F(Focus, TheTopmostScreenHasTheFocusAndTheOneBelowKeepsItsOwn) {
    keys({KeyCode::Tab});
    dialog->gameObject().SetActive(true);
    // No frame runs between the switch and the question, so the focus has to follow a screen's
    // active state at once.
    EXPECT_EQ(focused(), "No") << "the dialog's first button";
    EXPECT_EQ(keys({KeyCode::Tab}), "Yes");
    dialog->gameObject().SetActive(false);
    EXPECT_EQ(focused(), "Quit") << "where the menu's focus was";
    dialog->gameObject().SetActive(true);
    EXPECT_EQ(focused(), "No") << "shown afresh, it starts on its first button again";
}

TEST_F(Focus, WithoutAScreenTheKeysGoOnToTheGame) {
    // With the menu's group disabled and the dialog inactive, no group is left to claim the keys,
    // and they stay in the frame's input for the game to read.
    menu->setEnabled(false);
    stepper.pressKey(KeyCode::LeftArrow);
    stepper.pressKey(KeyCode::Enter);
    stepper.runFrames(1);
    EXPECT_TRUE(stepper.engine().frameInput().keys.contains(KeyCode::LeftArrow));
    EXPECT_TRUE(stepper.engine().frameInput().keys.contains(KeyCode::Enter));
    EXPECT_EQ(focused(), "");
    menu->setEnabled(true);
    stepper.pressKey(KeyCode::LeftArrow);
    stepper.runFrames(1);
    EXPECT_FALSE(stepper.engine().frameInput().keys.contains(KeyCode::LeftArrow)) << "the screen's";
    EXPECT_TRUE(stepper.engine().frameInput().keys.empty());
}

TEST_F(Focus, ATapHidesTheRingAndTheFirstMoveAfterItOnlyShowsItAgainWhileAPressPresses) {
    RecordingCanvas canvas;
    // Counts what looks like a focus ring in one fresh drawing: either ring sprite, or a plain
    // fill with much green and little blue. A white fill has blue at 1 and is not counted.
    const auto rings = [&] {
        canvas.calls.clear();
        UIRoot::Collect().Draw(canvas);
        size_t n = 0;
        for (const auto& call : canvas.calls)
            n += call.what == UIFocus::kRoundRingSprite || call.what == UIFocus::kPlateRingSprite ||
                 (call.what == "fill" && call.color.g > 0.8f && call.color.b < 0.5f);
        return n;
    };
    EXPECT_GT(rings(), 0u) << "drawn from the start";
    stepper.tap({-300, 500});  // on nothing
    stepper.runFrames(1);
    EXPECT_FALSE(UIFocus::current().ringShows());
    EXPECT_EQ(rings(), 0u);
    EXPECT_EQ(keys({KeyCode::Tab}), "Play") << "shown, not moved";
    EXPECT_TRUE(UIFocus::current().ringShows());
    EXPECT_GT(rings(), 0u);
    // After a tap, Enter, Space and the controller's "A" press the focused button at once.
    const auto pressAfterATap = [&](const std::function<void()>& press) {
        stepper.tap({-300, 500});
        stepper.runFrames(1);
        press();
        stepper.runFrames(1);
        EXPECT_TRUE(UIFocus::current().ringShows());
    };
    pressAfterATap([&] { stepper.pressKey(KeyCode::Enter); });
    pressAfterATap([&] { stepper.pressKey(KeyCode::Space); });
    pressAfterATap([&] { stepper.pressPad(PadButton::A); });
    EXPECT_EQ(pressed, (Names{"Play", "Play", "Play"}));
    EXPECT_EQ(keys({KeyCode::Tab}), "Quit") << "the ring shows: Tab moves on";
}

TEST_F(Focus, APressedButtonAndWhatLiesOnItShowDarkerForAMoment) {
    RecordingCanvas canvas;
    // The colour of the button's own fill (the narrow one at its centre).
    const auto colorOf = [&](const char* name) {
        canvas.calls.clear();
        UIRoot::Collect().Draw(canvas);
        for (const auto& item : UIRoot::Collect().widgets())
            if (item.widget->gameObject().name() == name) {
                const Vector2 centre = item.basis.Map(0, 0);
                for (const auto& call : canvas.calls)
                    if (call.what == "fill" && call.quad.bounds().Contains(centre) &&
                        call.quad.bounds().xMax - call.quad.bounds().xMin < 150)
                        return call.color;
            }
        // Transparent black means not found; with red at 0 for the normal colour, the "darker"
        // check below could not pass by accident.
        return Color{0, 0, 0, 0};
    };
    const Color normal = colorOf("Play");
    keys({KeyCode::Enter});
    EXPECT_EQ(pressed, Names{"Play"});
    const Color down = colorOf("Play");
    EXPECT_LT(down.r, normal.r) << "pressed";
    EXPECT_EQ(colorOf("Quit").r, normal.r) << "only the pressed one";
    // The extra 0.05 s is three steps of 1/60 s, which takes the clock clearly past the end of the
    // pressed look.
    stepper.runSeconds(UIClickListener::kPressedSeconds + 0.05);
    EXPECT_EQ(colorOf("Play").r, normal.r) << "up again";
}
