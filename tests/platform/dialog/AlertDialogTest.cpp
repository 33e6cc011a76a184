/*
 * Drives the alert dialog through a headless engine: taps and keys are given to the stepper, and
 * running a frame delivers them. The fixture lays a screen-wide tap counter and a Game component
 * under the dialog, so a test can tell input that the dialog took (answers) from input that went
 * through to the game (gameTaps, backKeys). Other tests call Tap and PressBack on the dialog
 * directly, without a frame, to reach refusals, throwing handlers and owners that are gone.
 */
#include <gtest/gtest.h>

#include "platform/ads/AdSimulator.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/dialog/AlertDialog.h"
#include "platform/headless/HeadlessStepper.h"
#include "tests/support/TapCountingScreen.h"

namespace {
// Counts its frames and the frames in which it saw the back key.
class Game : public Component {
public:
    // Keeps references to the caller's counters, so those must outlive the component, and several
    // components given the same counters add to the same totals.
    Game(int& frames, int& backKeys) : frames_(frames), backKeys_(backKeys) {}
    void Update() override {
        ++frames_;
        if (Input::GetKeyDown(KeyCode::Escape)) ++backKeys_;
    }

private:
    int& frames_;
    int& backKeys_;
};

// A game screen: one button over the whole layout that counts its taps, and a component
// that owns the dialogs it shows.
class Dialog : public ::testing::Test {
protected:
    void SetUp() override {
        createTapCountingScreen(gameTaps);
        game = GameObject::Create("Menu")->AddComponent<Game>(frames, backKeys);
        // This frame may already move the frame counter, so a test compares differences, not
        // totals.
        stepper.runFrames(1);
    }
    // Returns what Show returns: false means that the dialog was refused. With a null owner the
    // answer depends on no object's life.
    bool showQuit(const Object* owner = nullptr) {
        return dialog.Show(
            "Quit", "Do you want to quit the game?", "Yes", "No",
            [this](const std::string& label) { answers.push_back(label); }, owner);
    }
    void tapAndStep(Vector2 point) {
        stepper.tap(point);
        stepper.runFrames(1);
    }

    // Declared before stepper, and so destroyed after it: Game components hold references to these
    // counters while the engine is torn down.
    int gameTaps = 0, frames = 0, backKeys = 0;
    std::vector<std::string> answers;
    HeadlessStepper stepper;
    AlertDialog& dialog = AlertDialog::current();
    Game* game = nullptr;
};

TEST_F(Dialog, TheHandlerGetsTheTappedLabelOnceAndNothingElseReactsMeanwhile) {
    for (const std::string label : {"Yes", "No"}) {
        SCOPED_TRACE(label);
        answers.clear();
        gameTaps = 0;
        ASSERT_TRUE(showQuit());
        stepper.runFrames(1);
        for (const char* text : {"Quit", "Do you want to quit the game?", "Yes", "No"})
            EXPECT_TRUE(whereShown(text)) << text;
        // Read while the dialog is up and kept, because the same point is tapped again once the
        // dialog is gone and then hits the game's button.
        const Vector2 button = *whereShown(label);

        const int framesBefore = frames;
        tapAndStep({0, 0});
        tapAndStep({0, 500});
        tapAndStep({-300, -600});
        EXPECT_TRUE(dialog.showing()) << "taps beside the buttons do nothing";
        EXPECT_EQ(gameTaps, 0) << "nor do they reach the game";
        EXPECT_EQ(frames - framesBefore, 3) << "the game runs on below";

        // Two taps in one frame: the first answers and closes the dialog, the second already
        // belongs to the game. With the tap after closing that makes the 2 game taps expected
        // below, but still one answer.
        stepper.tap(button);
        stepper.tap(button);
        stepper.runFrames(1);
        EXPECT_EQ(answers, std::vector<std::string>{label});
        EXPECT_FALSE(dialog.showing());
        EXPECT_FALSE(whereShown("Do you want to quit the game?"));
        tapAndStep(button);
        EXPECT_EQ(answers.size(), 1u);
        EXPECT_EQ(gameTaps, 2) << "once the dialog is closed, the next taps reach the game";
    }
}

TEST_F(Dialog, TheBackKeyDismissesItUnansweredAndTheGameDoesNotSeeThatKey) {
    showQuit();
    stepper.pressKey(KeyCode::Escape);
    stepper.runFrames(1);
    EXPECT_FALSE(dialog.showing());
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(backKeys, 0);
    stepper.pressKey(KeyCode::Escape);
    stepper.runFrames(1);
    EXPECT_EQ(backKeys, 1) << "with no dialog up, the game gets the back key";

    showQuit();
    dialog.PressBack();
    EXPECT_FALSE(dialog.showing());
    EXPECT_TRUE(answers.empty());
    EXPECT_THROW(dialog.PressBack(), std::logic_error);
}

TEST_F(Dialog, ASecondDialogIsRefusedWhileOneShows) {
    ASSERT_TRUE(showQuit());
    bool secondCalled = false;
    EXPECT_FALSE(dialog.Show("Other", "Another question", "OK", "Cancel",
                             [&](const std::string&) { secondCalled = true; }));
    EXPECT_EQ(dialog.showing()->title, "Quit");
    // "OK" belongs to the refused dialog, not to the one showing, so it is an invalid argument.
    // With no dialog up, as at the end of this test, Tap throws std::logic_error instead.
    EXPECT_THROW(dialog.Tap("OK"), std::invalid_argument);
    dialog.Tap("No");
    EXPECT_EQ(answers, std::vector<std::string>{"No"});
    EXPECT_FALSE(secondCalled);
    EXPECT_THROW(dialog.Tap("No"), std::logic_error);
}

TEST_F(Dialog, AHandlerThatThrowsIsReportedAndMayShowTheNextDialog) {
    dialog.Show("Quit", "Sure?", "Yes", "No", [this](const std::string&) {
        // This Show succeeds only if the answered dialog is already closed when its handler runs;
        // otherwise it would be refused as a second one.
        showQuit();
        throw std::runtime_error("handler failed");
    });
    dialog.Tap("Yes");
    ASSERT_EQ(stepper.engine().uncaughtErrors().size(), 1u);
    EXPECT_EQ(stepper.engine().uncaughtErrors()[0],
              "Unhandled error in the alert dialog's handler: handler failed");
    ASSERT_TRUE(dialog.showing()) << "the dialog the handler showed";
    EXPECT_EQ(dialog.showing()->message, "Do you want to quit the game?");
}

TEST_F(Dialog, ADestroyedOwnerIsNotCalledBack) {
    // What comes after the owner's destruction: a tap, the next frame, or another dialog.
    enum class Then { Tap, Frame, Show };
    for (Then then : {Then::Tap, Then::Frame, Then::Show}) {
        SCOPED_TRACE(static_cast<int>(then));
        auto* owner = GameObject::Create("Owner")->AddComponent<Game>(frames, backKeys);
        showQuit(owner);
        // After the next frame the owner is gone but its dialog still shows, or Tap below would
        // throw. The tap then closes it without calling the handler, one more frame removes it,
        // and a new Show takes its place instead of being refused.
        Object::Destroy(&owner->gameObject());
        stepper.runFrames(1);
        if (then == Then::Tap) dialog.Tap("Yes");
        if (then == Then::Frame) {
            stepper.runFrames(1);
            EXPECT_FALSE(dialog.showing()) << "the dialog went with its owner";
            EXPECT_FALSE(whereShown("Quit"));
        }
        EXPECT_TRUE(answers.empty());
        EXPECT_TRUE(showQuit(game)) << "a live owner may ask at once";
        dialog.Tap("No");
        EXPECT_EQ(answers, std::vector<std::string>{"No"});
        answers.clear();
    }
}

TEST_F(Dialog, AFullScreenAdLiesOverTheDialogAndTakesTheBackKeyFirst) {
    AdSettings settings;
    settings.autoClose = false;
    AdSimulator& sim = AdSimulator::Attach(stepper.engine(), settings);
    showQuit();
    InterstitialAd ad("unit");
    ad.LoadAd(AdRequest{});
    sim.CompleteLoads();
    ad.Show();
    stepper.runFrames(1);
    ASSERT_TRUE(sim.showing());

    // The label is still found under the ad: whereShown tells where a text is, not whether a tap
    // would reach it.
    tapAndStep(*whereShown("Yes"));
    EXPECT_TRUE(answers.empty()) << "the ad took the tap";
    stepper.pressKey(KeyCode::Escape);
    stepper.runFrames(1);
    EXPECT_FALSE(sim.showing());
    EXPECT_TRUE(dialog.showing()) << "the back key closed the ad, not the dialog";

    tapAndStep(*whereShown("Yes"));
    EXPECT_EQ(answers, std::vector<std::string>{"Yes"});
}
}  // namespace
