#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIColorRect.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"

namespace {
std::vector<std::string> listed() {
    std::vector<std::string> names;
    for (const auto& item : UIRoot::Collect().widgets()) names.push_back(item.widget->gameObject().name());
    return names;
}

template <class W>
W* widget(GameObject* parent, const char* name, Vector3 at, int size = 100) {
    return UIFactory::Widget<W>(*parent, name, at, size, size, 0);
}
}  // namespace

// The screen shows the 720 x 1280 layout area: what lies wholly outside it is not drawn,
// while everything that reaches into it stays, in the same order as before, and so do
// labels (their text may run over) and whatever takes taps.
TEST(UIDrawListCulling, OnlyWidgetsThatReachTheScreenAreListed) {
    HeadlessStepper stepper;
    GameObject* root = GameObject::Create("root");
    root->AddComponent<UIRoot>();
    GameObject* course = GameObject::Create("course", root);
    widget<UIColorRect>(course, "inside", {0, 0, 0});
    widget<UIColorRect>(course, "straddling the top", {0, 680, 0});
    widget<UIColorRect>(course, "touching the right edge", {410, 0, 0});
    widget<UIColorRect>(course, "above", {0, 700, 0});
    widget<UIColorRect>(course, "far below", {0, -5000, 0});
    widget<UILabel>(course, "a label above", {0, 2000, 0})->text = "its text may run over";
    UIClickListener::Get(widget<UIColorRect>(course, "a button far left", {-3000, 0, 0})->gameObject());
    // 100 high, scaled to 600 at 900: reaches down to 600.
    widget<UIColorRect>(course, "scaled into view", {0, 900, 0})
        ->gameObject()
        .transform()
        .setLocalScale({1, 6, 1});
    // 100 wide turned by 45 degrees, its corners 70.7 from its centre: at 410 they reach in to
    // 339, at 440 only to 369.
    widget<UIColorRect>(course, "turned into view", {410, -300, 0})
        ->gameObject()
        .transform()
        .setLocalEulerAngles({0, 0, 45});
    widget<UIColorRect>(course, "turned but beyond", {440, -300, 0})
        ->gameObject()
        .transform()
        .setLocalEulerAngles({0, 0, 45});
    GameObject* hidden = GameObject::Create("panel off", course);
    hidden->AddComponent<UIPanel>()->setEnabled(false);
    widget<UIColorRect>(hidden, "in a disabled panel", {0, 0, 0});

    EXPECT_EQ(listed(), (std::vector<std::string>{"inside", "straddling the top", "touching the right edge",
                                                  "a label above", "a button far left", "scaled into view",
                                                  "turned into view"}));

    // Moving the parent brings what it carries onto the screen.
    course->transform().setLocalPosition({0, 5000, 0});
    EXPECT_EQ(listed(), (std::vector<std::string>{"far below", "a label above", "a button far left"}));

    // Taps on the screen reach what is listed.
    course->transform().setLocalPosition({});
    int taps = 0;
    UIClickListener::Get(*course->FindChild("inside")).onClick.push_back([&](GameObject*) { ++taps; });
    UIRoot::DispatchTap({10, 10});
    EXPECT_EQ(taps, 1);
}

// Small groups (a row holding its obstacle) are passed over as a whole when all they draw
// lies surely off the screen; what a group's children draw is placed through the child's
// position, rotation and scale, and a label or a tap target anywhere inside keeps it.
TEST(UIDrawListCulling, GroupsAreListedExactlyAsTheirWidgetsReachTheScreen) {
    HeadlessStepper stepper;
    GameObject* root = GameObject::Create("root");
    root->AddComponent<UIRoot>();
    GameObject* course = GameObject::Create("course", root);
    auto group = [&](const char* name, Vector3 at) {
        GameObject* g = GameObject::Create(name, course);
        g->transform().setLocalPosition(at);
        return g;
    };
    widget<UIColorRect>(group("row far above", {0, 3000, 0}), "obstacle far above", {0, 0, 0});
    widget<UIColorRect>(group("row above", {0, 760, 0}), "obstacle brought down", {0, -150, 0});
    GameObject* scaled = group("row scaled", {0, 1000, 0});
    scaled->transform().setLocalScale({1, 2, 1});
    widget<UIColorRect>(scaled, "obstacle scaled into view", {0, -150, 0});  // centre at 700, reaches 600
    GameObject* turned = group("row turned", {0, 900, 0});
    turned->transform().setLocalEulerAngles({0, 0, 180});
    widget<UIColorRect>(turned, "obstacle turned into view", {0, 300, 0});  // centre at 600
    GameObject* deep = GameObject::Create("middle", group("group with a label", {0, -3000, 0}));
    widget<UILabel>(deep, "a label deep below", {0, 0, 0})->text = "runs over";
    UIClickListener::Get(
        widget<UIColorRect>(group("group with a button", {3000, 0, 0}), "a button in a group", {0, 0, 0})
            ->gameObject());
    GameObject* many = group("a big group", {0, -4000, 0});
    for (int i = 0; i < 12; ++i) widget<UIColorRect>(many, "one of many", {0, i * 100.f, 0});

    EXPECT_EQ(listed(), (std::vector<std::string>{"obstacle brought down", "obstacle scaled into view",
                                                  "obstacle turned into view", "a label deep below",
                                                  "a button in a group"}));

    course->transform().setLocalPosition({0, -3000, 0});
    EXPECT_EQ(listed(),
              (std::vector<std::string>{"obstacle far above", "a label deep below", "a button in a group"}));
    course->transform().setLocalPosition({0, 3500, 0});  // the big group from -500 to 600
    std::vector<std::string> below{"a label deep below", "a button in a group"};
    below.insert(below.end(), 12, "one of many");
    EXPECT_EQ(listed(), below);
}
