/*
 * Fixes the order in which the engine calls the hooks of components, from Awake to OnDestroy,
 * across frames, activation, templates and errors. Most tests attach a Recorder, which writes its
 * label and the hook's name to a log, then step the engine and compare the whole log, so a
 * missing, extra or misplaced call fails. Changes are made between runs of frames or from inside
 * an Update, and the log is cleared where earlier calls would get in the way.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/headless/HeadlessStepper.h"
#include "tests/support/Recorder.h"

// Each test's log is declared before its stepper: the stepper's teardown still calls hooks.
using Log = std::vector<std::string>;

TEST(Lifecycle, HooksComeInOrderAcrossFrames) {
    Log log;
    HeadlessStepper stepper;
    GameObject* o = GameObject::Create("o");
    o->AddComponent<Recorder>(log);
    EXPECT_EQ(log, (Log{"r:Awake", "r:OnEnable"})) << "Awake and OnEnable inside AddComponent";
    stepper.runFrames(2);
    // Start comes once, in the first frame and ahead of the first Update; the second frame adds an
    // Update alone.
    EXPECT_EQ(log, (Log{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:Update"}));

    log.clear();
    o->SetActive(false);
    stepper.runFrames(1);
    o->SetActive(true);
    stepper.runFrames(1);
    Object::Destroy(o);
    stepper.runFrames(1);
    // The inactive frame adds nothing, and coming back brings OnEnable and Update but no second
    // Start. The last Update belongs to the frame after Destroy: the object still runs in it and
    // gets OnDisable and OnDestroy at its end.
    EXPECT_EQ(log, (Log{"r:OnDisable", "r:OnEnable", "r:Update", "r:Update", "r:OnDisable", "r:OnDestroy"}));
}

TEST(Lifecycle, DisabledComponentsAndInactiveObjectsWaitForStart) {
    Log log;
    HeadlessStepper stepper;
    GameObject* parent = GameObject::Create("parent");
    // Set before the child exists, so the child's component is added under an inactive parent: it
    // gets Awake at once but neither OnEnable nor Start.
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child", parent);
    child->AddComponent<Recorder>(log, "inactive");
    auto* disabled = GameObject::Create("d")->AddComponent<Recorder>(log, "disabled");
    // The component was enabled when added, so it has had OnEnable already; switching it off
    // before a frame runs holds Start back.
    disabled->setEnabled(false);
    stepper.runFrames(3);
    EXPECT_EQ(log, (Log{"inactive:Awake", "disabled:Awake", "disabled:OnEnable", "disabled:OnDisable"}));

    log.clear();
    parent->SetActive(true);
    disabled->setEnabled(true);
    stepper.runFrames(1);
    // Both Starts come before the first Update, and within each step the order is that of
    // creation, not a full round for one component after another.
    EXPECT_EQ(log, (Log{"inactive:OnEnable", "disabled:OnEnable", "inactive:Start", "disabled:Start",
                        "inactive:Update", "disabled:Update"}));
}

TEST(Lifecycle, ComponentsAddedDuringUpdateStartNextFrame) {
    Log log;
    HeadlessStepper stepper;
    struct Spawner : Component {
        Log* log;
        bool spawned = false;
        void Update() override {
            if (spawned) return;
            spawned = true;
            GameObject::Create("late")->AddComponent<Recorder>(*log, "late");
        }
    };
    // The pointer is set after AddComponent returns, which is early enough because Update is the
    // hook that reads it.
    GameObject::Create("s")->AddComponent<Spawner>()->log = &log;
    stepper.runFrames(1);
    // Creation inside an Update still wakes the component on the spot, but Start and Update wait
    // for the next frame.
    EXPECT_EQ(log, (Log{"late:Awake", "late:OnEnable"}));
    stepper.runFrames(1);
    EXPECT_EQ(log, (Log{"late:Awake", "late:OnEnable", "late:Start", "late:Update"}));
}

// The Update pass calls only classes with an Update of their own, found by lookup: one
// inherited from a base that has one counts; the other hooks reach every class.
TEST(Lifecycle, UpdateReachesEveryClassWithAnUpdateInCreationOrder) {
    Log log;
    HeadlessStepper stepper;
    // Takes over the constructors and declares no Update, so a lookup on this class has to find
    // the one of its base.
    struct Inherits : Recorder {
        using Recorder::Recorder;
    };
    struct Quiet : Component {
        Log* log;
        void Start() override { log->push_back("quiet:Start"); }
    };
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>(log, "first");
    a->AddComponent<Quiet>()->log = &log;
    GameObject* b = GameObject::Create("b");
    b->AddComponent<Inherits>(log, "inherits");
    b->AddComponent<Quiet>()->log = &log;
    // Added to the first object after the second has its components: "last" coming after
    // "inherits" shows that the pass follows the making of components, not of objects.
    a->AddComponent<Recorder>(log, "last");
    stepper.runFrames(1);
    log.clear();
    stepper.runFrames(1);
    EXPECT_EQ(log, (Log{"first:Update", "inherits:Update", "last:Update"}));

    // Destroying an object takes its components out of the pass, the others stay in order.
    Object::Destroy(b);
    // This frame still updates the destroyed object before removing it, so the log is cleared
    // after it and the next frame is the one compared.
    stepper.runFrames(1);
    log.clear();
    stepper.runFrames(1);
    EXPECT_EQ(log, (Log{"first:Update", "last:Update"}));
    // GetComponent gives the first match, so "first" goes and "last" on the same object stays.
    Object::Destroy(a->GetComponent<Recorder>());
    stepper.runFrames(1);
    log.clear();
    stepper.runFrames(1);
    EXPECT_EQ(log, (Log{"last:Update"}));
}

TEST(Lifecycle, TemplatesWakeTheirComponentsAfterWiring) {
    HeadlessStepper stepper;
    struct Wired : Component {
        Ref<GameObject> target;
        std::string seenInAwake;
        void Awake() override { seenInAwake = target ? target->name() : "unset"; }
    };
    Template tmpl("Panel", [](GameObject& root) {
        auto* w = root.AddComponent<Wired>();
        // The target is set after AddComponent has returned. If Awake ran inside that call, as it
        // does outside a template, the copy would record "unset".
        w->target = GameObject::Create("Label", &root);
    });
    GameObject* parent = GameObject::Create("ui");
    GameObject* copy = tmpl.Instantiate(parent);
    EXPECT_EQ(copy->name(), "Panel");
    EXPECT_EQ(copy->parent(), parent);
    EXPECT_EQ(copy->GetComponent<Wired>()->seenInAwake, "Label");

    const GameObject& proto = tmpl.prototype();
    EXPECT_EQ(proto.GetComponent<Wired>()->seenInAwake, "") << "the prototype is inert";
    EXPECT_FALSE(proto.activeInHierarchy());
    // The prototype is inactive, so a search by name passes it over and finds the copy.
    EXPECT_EQ(GameObject::Find("Panel"), copy);
}

TEST(Lifecycle, ApplicationHooksReachActiveComponents) {
    Log log;
    HeadlessStepper stepper;
    GameObject::Create("on")->AddComponent<Recorder>(log, "on");
    GameObject* off = GameObject::Create("off");
    off->AddComponent<Recorder>(log, "off");
    off->SetActive(false);
    log.clear();
    stepper.engine().RaiseApplicationPause(true);
    stepper.engine().RaiseApplicationPause(false);
    stepper.engine().RaiseApplicationQuit();
    EXPECT_EQ(log, (Log{"on:Pause", "on:Resume", "on:Quit"}));
}

TEST(Lifecycle, AFailingHookIsReportedAndTheFrameGoesOn) {
    Log log;
    HeadlessStepper::Options options;
    options.throwOnError = false;
    HeadlessStepper stepper(options);
    struct Failing : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    GameObject::Create("bad")->AddComponent<Failing>();
    // Made after the failing object, so its Update comes later in the pass and would be lost if
    // the error ended the frame.
    GameObject::Create("good")->AddComponent<Recorder>(log);
    stepper.runFrames(2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "r:Update"), 2);
    // One error for each of the two frames: a component that throws is not switched off and is
    // called again.
    ASSERT_EQ(stepper.engine().uncaughtErrors().size(), 2u);
    EXPECT_EQ(stepper.engine().uncaughtErrors()[0], "Unhandled error in Update of bad: boom");

    // With the default options the same error leaves runFrames. Objects created from here on
    // belong to this newer stepper, though the first is still alive.
    HeadlessStepper strict;
    GameObject::Create("bad")->AddComponent<Failing>();
    EXPECT_THROW(strict.runFrames(1), std::runtime_error);
}
