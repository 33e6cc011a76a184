#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIColorRect.h"
#include "platform/ui/UIFocus.h"
#include "platform/ui/UIFocusGroup.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISlider.h"

namespace {
// A screen of a button, a slider 400 units long at the layout's centre, and another button
// below, in that focus order; the slider's changes and the presses are recorded.
class Slider : public ::testing::Test {
protected:
    Slider() {
        root = GameObject::Create("UI Root");
        root->AddComponent<UIRoot>();
        root->AddComponent<UIPanel>();
        auto* group = root->AddComponent<UIFocusGroup>();
        GameObject* music = button("Music", {0, 100, 0});
        slider = GameObject::Create("Volume", root)->AddComponent<UISlider>();
        slider->width = 400;
        slider->height = 40;
        slider->onChange = [this](float value) { changes.push_back(value); };
        UIClickListener::Get(slider->gameObject()).onClick.push_back([this](GameObject* go) {
            pressed.push_back(go->name());
        });
        GameObject* back = button("Back", {0, -100, 0});
        group->order = {music, &slider->gameObject(), back};
        stepper.runFrames(1);
    }
    GameObject* button(const char* name, Vector3 position) {
        GameObject* b = GameObject::Create(name, root);
        b->transform().setLocalPosition(position);
        b->AddComponent<UIColorRect>()->width = 100;
        UIClickListener::Get(*b).onClick.push_back([this](GameObject* go) { pressed.push_back(go->name()); });
        return b;
    }
    void key(KeyCode k) {
        stepper.pressKey(k);
        stepper.runFrames(1);
    }
    std::string focused() {
        GameObject* f = UIFocus::current().focused();
        return f ? f->name() : "";
    }

    HeadlessStepper stepper;
    GameObject* root;
    UISlider* slider;
    std::vector<float> changes;
    std::vector<std::string> pressed;
};
}  // namespace

// The value follows the pointer along the track (shortened by half a knob at each end when
// it has one), from a press on the slider to the next press; beyond the ends it stays at 0
// or 1, and a pointer that went down elsewhere moves nothing.
TEST_F(Slider, APressPutsTheValueWhereItLandsAndADragFollowsThePointer) {
    struct Case {
        int thumbSize;
        float pressX, dragX, afterPress, afterDrag;
    };
    const Case cases[] = {
        {0, -100, 100, 0.25f, 0.75f}, {0, 0, 500, 0.5f, 1},  {0, 150, -210, 0.875f, 0},
        {40, -180, 90, 0, 0.75f},     {40, 0, 200, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "knob " << c.thumbSize << ", pressed at " << c.pressX << ", dragged to " << c.dragX);
        slider->thumbSprite = c.thumbSize ? "Knob" : "";
        slider->thumbSize = c.thumbSize;
        slider->setValue(0.3f);
        changes.clear();
        pressed.clear();
        stepper.tap({c.pressX, 5});
        stepper.runFrames(1);
        EXPECT_FLOAT_EQ(slider->value(), c.afterPress);
        EXPECT_EQ(pressed, std::vector<std::string>{"Volume"}) << "a press of the slider, as of a button";
        stepper.drag({c.dragX, 300});  // the pointer may leave the slider's height while held
        stepper.runFrames(1);
        EXPECT_FLOAT_EQ(slider->value(), c.afterDrag);
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_FLOAT_EQ(changes.back(), c.afterDrag);
    }

    // A press on the button ends the slider's hold: the drag after it moves nothing, and
    // neither does one after a press on nothing at all.
    for (Vector2 press : {Vector2{0, 100}, Vector2{0, 400}}) {
        stepper.tap(press);
        stepper.runFrames(1);
        changes.clear();
        stepper.drag({-150, 0});
        stepper.runFrames(1);
        EXPECT_TRUE(changes.empty());
        EXPECT_FLOAT_EQ(slider->value(), 1);
    }
    // A press where the value already is changes nothing, and setting it tells no one.
    slider->setValue(0.5f);
    stepper.tap({0, 0});
    stepper.runFrames(1);
    EXPECT_TRUE(changes.empty());
}

// With the focus, left and right step the slider to the next multiple of the step, each a
// press of it; Enter leaves it as it is, and up, down and Tab move the focus on as ever.
TEST_F(Slider, TheArrowsStepAFocusedSliderAndTheOtherKeysMoveOn) {
    key(KeyCode::Tab);
    ASSERT_EQ(focused(), "Volume");
    struct Case {
        float from;
        KeyCode key;
        float to;
    };
    const Case cases[] = {
        {0.37f, KeyCode::RightArrow, 0.4f}, {0.37f, KeyCode::LeftArrow, 0.3f},
        {0.4f, KeyCode::RightArrow, 0.5f},  {0.4f, KeyCode::LeftArrow, 0.3f},
        {1, KeyCode::RightArrow, 1},        {0.05f, KeyCode::LeftArrow, 0},
        {0, KeyCode::LeftArrow, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << KeyName(c.key));
        slider->setValue(c.from);
        pressed.clear();
        key(c.key);
        EXPECT_NEAR(slider->value(), c.to, 1e-6);
        EXPECT_EQ(focused(), "Volume");
        EXPECT_EQ(pressed, std::vector<std::string>{"Volume"});
    }
    stepper.pressPad(PadButton::Left);  // a controller's d-pad, as the arrows
    stepper.runFrames(1);
    EXPECT_NEAR(slider->value(), 0, 1e-6);
    slider->setValue(0.6f);
    pressed.clear();
    key(KeyCode::Enter);
    key(KeyCode::Space);
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
    EXPECT_TRUE(pressed.empty());
    key(KeyCode::DownArrow);
    EXPECT_EQ(focused(), "Back");
    key(KeyCode::UpArrow);
    EXPECT_EQ(focused(), "Volume");
    key(KeyCode::BackTab);
    EXPECT_EQ(focused(), "Music");
    key(KeyCode::RightArrow);
    EXPECT_EQ(focused(), "Volume") << "on a button the arrows move the focus";
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
}
