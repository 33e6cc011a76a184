/*
 * Runs the splash scene headlessly with a fake installer and checks when the Install button shows,
 * where the keys meet it and how large it is. The installer's callbacks read and change the
 * fixture's fields, so a test makes an offer by setting a flag, then runs a frame before it looks
 * at the button.
 */
#include <gtest/gtest.h>

#include "platform/headless/HeadlessStepper.h"
#include "platform/system/Application.h"
#include "platform/ui/UIFocusGroup.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UIViewport.h"
#include "scenes/SplashScene.h"
#include "tests/scenes/SceneDriver.h"

// The menu's "Install": shown only while the platform offers installing (a browser's offer,
// which may come at any time and goes once taken), next after Quit for the keys and a
// controller, a tap asks the platform to install.
namespace {
class InstallButton : public ::testing::Test {
protected:
    void SetUp() override {
        stepper.engine().LoadScene(SplashScene::kName);
        stepper.runFrames(2);
        if (GameObject::Find("PrivacyContainer")) {
            ASSERT_TRUE(driver.tap("PrivacyOkButton"));
            stepper.runFrames(2);
        }
    }
    // The installer's callbacks capture this fixture, which is destroyed after the test, so they
    // must not stay set.
    void TearDown() override { Application::setInstaller({}); }
    void offer() {
        Application::setInstaller({.offered = [this] { return offered; },
                                   .install =
                                       [this] {
                                           ++asked;
                                           offered = false;
                                       }});
    }
    bool shows() {
        GameObject* button = GameObject::Find("InstallButton");
        return button && button->activeInHierarchy();
    }
    GameObject* afterQuit() {
        for (UIFocusGroup* group : UIFocusGroup::all())
            if (&group->gameObject() == GameObject::Find("UI Root"))
                return group->Step(GameObject::Find("QuitButton"), 1);
        return nullptr;
    }

    // Declared before the driver, which is built from its engine: members are initialised in this
    // order.
    HeadlessStepper stepper;
    scenes_test::SceneDriver driver{stepper.engine()};
    bool offered = false;
    int asked = 0;
};

TEST_F(InstallButton, ShowsOnlyWhileOfferedAndATapAsksToInstall) {
    EXPECT_FALSE(shows()) << "no installer (the desktop)";
    // The focus order wraps round: with Install hidden, Quit is the last stop and Daily the first.
    EXPECT_EQ(afterQuit(), GameObject::Find("DailyButton")) << "the keys pass over the hidden button";
    offer();
    stepper.runFrames(1);
    EXPECT_FALSE(shows()) << "an installer that offers nothing yet";

    // The callback reads the flag at each call, so the installer need not be set again.
    offered = true;
    stepper.runFrames(1);
    ASSERT_TRUE(shows()) << "the offer came";
    EXPECT_EQ(afterQuit(), GameObject::Find("InstallButton")) << "the keys reach it after Quit";
    ASSERT_TRUE(driver.tap("InstallButton"));
    stepper.runFrames(2);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(shows()) << "the offer is taken";
}

TEST_F(InstallButton, IsAFingerWideTargetOnAPhone) {
    offered = true;
    offer();
    stepper.runFrames(1);
    ASSERT_TRUE(shows());
    // At 360 x 640 the 720 x 1280 layout is drawn at half its size.
    constexpr float kPhoneScale = 640.f / UIViewport::kLayoutHeight;
    const auto* plate = GameObject::Find("InstallButton")->GetComponent<UISprite>();
    ASSERT_TRUE(plate);
    // With a layout height of 1280 the scale is 0.5, so the plate must measure at least 88 layout
    // units each way.
    EXPECT_GE(plate->width * kPhoneScale, 44);
    EXPECT_GE(plate->height * kPhoneScale, 44);
}
}  // namespace
