/*
 * Drives a UINavigationController through pushes and pops and checks its stack, the panels'
 * visibility and the errors for bad names or a lost root panel. Panels are made from small
 * templates whose RecordingPanel notes what the navigator tells it. The stack changes at once,
 * within the call, while popped objects live on until the end of the frame; a test runs a frame
 * only where it needs them gone.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "ui/UINavigationController.h"
#include "ui/UIPanelController.h"

namespace {
using Names = std::vector<std::string>;

// A panel controller that keeps what it was given: whether its panel was already known when it
// awoke, how often it was pushed, and the payload of the latest push.
class RecordingPanel : public UIPanelController {
public:
    bool hadPanelOnAwake = false;
    int pushes = 0;
    std::any payload;
    void OnAwake() override { hadPanelOnAwake = panel() != nullptr; }
    void OnPanelPushed(const std::any& p) override {
        ++pushes;
        payload = p;
    }
};

// A panel template; `marker` names a child, to tell copies of same-named templates apart.
Template panelTemplate(const std::string& name, const std::string& marker = "", bool withPanel = true) {
    // The builder runs when the template is instantiated, after this call has returned, so it
    // captures copies of the arguments.
    return Template(name, [=](GameObject& root) {
        if (withPanel) root.AddComponent<UIPanel>();
        root.AddComponent<RecordingPanel>();
        if (!marker.empty()) GameObject::Create(marker, &root);
    });
}

// Makes a UI root with a navigator on it. The fields are set between BeginBuild and EndBuild, so
// that the navigator has its templates and root name when it sets itself up; an unknown root name
// makes this call throw. The navigator gets bare pointers, so the templates must outlive it.
UINavigationController* navigator(std::vector<const Template*> templates, const std::string& rootName) {
    Engine& engine = Engine::current();
    engine.BeginBuild();
    GameObject* root = GameObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    auto* nav = root->AddComponent<UINavigationController>();
    nav->panelPrefabs = std::move(templates);
    nav->rootPanelName = rootName;
    engine.EndBuild();
    return nav;
}

// The names in the order the navigator returned the panels, which is from the top down. Read them
// before the next frame, while the popped objects still exist.
Names names(const std::vector<GameObject*>& panels) {
    Names out;
    for (GameObject* p : panels) out.push_back(p->name());
    return out;
}

// The stack from the bottom up, each name with "+" when the panel is active and "-" when it is
// hidden.
Names shown(const UINavigationController& nav) {
    Names out;
    for (const auto& p : nav.panels) out.push_back(p->name() + (p->activeSelf() ? "+" : "-"));
    return out;
}

// The order of the members matters: the templates come first because the navigator points to them,
// and the stepper comes before the navigator, which is built in the current engine.
class Navigation : public ::testing::Test {
protected:
    const Template a = panelTemplate("A"), b = panelTemplate("B"), c = panelTemplate("C"),
                   d = panelTemplate("D");
    HeadlessStepper stepper;
    UINavigationController* nav = navigator({&a, &b, &c, &d}, "A");
};
}  // namespace

TEST_F(Navigation, PushHidesTheTopAndPopShowsItAgain) {
    EXPECT_EQ(shown(*nav), (Names{"A+"}));
    EXPECT_EQ(nav->rootPanel.get(), nav->topPanel());
    EXPECT_EQ(nav->topPanel()->parent(), &nav->gameObject()) << "created under the UI root";

    nav->PushPanel("B", 42);
    EXPECT_EQ(shown(*nav), (Names{"A-", "B+"}));
    // Stays valid while C lies on top, since a covered panel is hidden and not destroyed; it is
    // used again at the end.
    auto* controller = nav->topPanel()->GetComponent<RecordingPanel>();
    EXPECT_TRUE(controller->hadPanelOnAwake);
    EXPECT_EQ(controller->navigationController(), nav);
    EXPECT_EQ(controller->pushes, 1);
    EXPECT_EQ(std::any_cast<int>(controller->payload), 42);

    nav->PushPanel("C");
    EXPECT_EQ(shown(*nav), (Names{"A-", "B-", "C+"}));
    EXPECT_FALSE(nav->topPanel()->GetComponent<RecordingPanel>()->payload.has_value());

    // Held as a Ref, which turns false when its object is destroyed, where a plain pointer would
    // dangle after the frame below.
    const Ref<GameObject> popped = nav->PopPanel();
    EXPECT_EQ(popped->name(), "C");
    EXPECT_EQ(shown(*nav), (Names{"A-", "B+"}));
    stepper.runFrames(1);
    EXPECT_FALSE(popped) << "destroyed at the end of the frame";

    controller->PopPanel();
    EXPECT_EQ(shown(*nav), (Names{"A+"})) << "a panel pops itself through its navigator";
}

TEST_F(Navigation, PopToANamedPanelOrToTheRoot) {
    nav->PushPanel("B");
    nav->PushPanel("C");
    // The named panel stays and is shown; only those above it are popped and returned.
    EXPECT_EQ(names(nav->PopToPanel("B")), (Names{"C"}));
    EXPECT_EQ(shown(*nav), (Names{"A-", "B+"}));
    nav->PushPanel("C");
    EXPECT_EQ(names(nav->PopToPanel("A")), (Names{"C", "B"}));
    EXPECT_EQ(shown(*nav), (Names{"A+"}));

    nav->PushPanel("B");
    // D has a template, so the name is valid although no such panel is on the stack; a name
    // without a template throws instead.
    EXPECT_EQ(names(nav->PopToPanel("D")), (Names{"B"})) << "a name not on the stack pops down to the root";
    EXPECT_EQ(names(nav->PopToPanel("A")), Names{}) << "nothing to pop";

    for (const char* name : {"B", "C", "D"}) nav->PushPanel(name);
    EXPECT_EQ(names(nav->PopToRootPanel()), (Names{"D", "C", "B"}));
    EXPECT_EQ(shown(*nav), (Names{"A+"}));
    EXPECT_EQ(names(nav->PopToRootPanel()), Names{});
}

TEST_F(Navigation, UnknownNamesFailAndChangeNothing) {
    nav->PushPanel("B");
    for (const std::string name : {"Nowhere", ""}) {
        const std::string message = "Unable to find panel: '" + name + "'";
        // Written out instead of using EXPECT_THROW in order to compare the message too; the line
        // after the call is reached only when nothing was thrown.
        try {
            nav->PushPanel(name);
            ADD_FAILURE() << "PushPanel accepted \"" << name << "\"";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), message);
        }
        try {
            nav->PopToPanel(name);
            ADD_FAILURE() << "PopToPanel accepted \"" << name << "\"";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), message);
        }
        // Checked after both failed calls: B is still on top and shown.
        EXPECT_EQ(shown(*nav), (Names{"A-", "B+"}));
    }
}

TEST_F(Navigation, TheRootPanelStaysAndItsLossIsAnError) {
    EXPECT_EQ(nav->PopPanel(), nullptr) << "the root panel alone is never popped";
    EXPECT_EQ(shown(*nav), (Names{"A+"}));

    // Destroy takes effect at the end of the frame, so one has to run before the navigator can
    // miss its root panel.
    Object::Destroy(nav->rootPanel.get());
    stepper.runFrames(1);
    try {
        nav->PopPanel();
        ADD_FAILURE() << "popped without a root panel";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "No root panel found.");
    }
    EXPECT_THROW(nav->PopToPanel("A"), std::logic_error);
}

TEST(NavigationSetUp, KeepsOnlyPanelTemplatesAndTheLastOfOneName) {
    const Template root = panelTemplate("Root");
    const Template plain = panelTemplate("Plain", "", false);
    const Template first = panelTemplate("Shop", "first");
    const Template second = panelTemplate("Shop", "second");
    HeadlessStepper stepper;
    UINavigationController* nav = navigator({&root, &plain, nullptr, &first, &second}, "Root");
    // Of the five entries the one without a panel and the null one go. Both Shop templates stay in
    // the list, and the choice between them is made by name.
    EXPECT_EQ(nav->panelPrefabs.size(), 3u);
    EXPECT_THROW(nav->PushPanel("Plain"), std::invalid_argument) << "a template without a panel is dropped";
    nav->PushPanel("Shop");
    EXPECT_NE(nav->topPanel()->FindChild("second"), nullptr) << "the later of two templates named alike";

    try {
        // The root panel is looked up while the navigator is set up, so the error comes out of the
        // helper and no push is needed.
        navigator({&root}, "Missing");
        ADD_FAILURE() << "a navigator without its root panel was made";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unable to find panel: 'Missing'");
    }
}
