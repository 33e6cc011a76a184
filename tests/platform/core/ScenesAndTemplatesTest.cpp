/*
 * Checks how scenes are loaded and replaced, what happens when a load fails halfway, and how
 * templates and texts are found by path. A scene is a builder function registered under a name;
 * loading clears the old scene, runs the builder and then wakes what it made. Outside a frame this
 * happens inside LoadScene, during a frame it waits for the end. Builders write to a log through
 * Recorder components, which shows the order of these steps.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/headless/HeadlessStepper.h"
#include "tests/support/Recorder.h"

namespace {
// Asks for the load from inside a frame. The new scene has no such component, so the request is
// not repeated there.
struct SceneChanger : Component {
    void Update() override { SceneManager::LoadScene("InGameScene"); }
};

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        // Registering stores the builder without running it. It captures the fixture, whose log
        // must be there whenever the scene is loaded.
        SceneManager::Register("SplashScene", [this] {
            GameObject::Create("Menu")->AddComponent<Recorder>(log, "menu");
            GameObject* manager = GameObject::Create("GameManager");
            // Marks the object as a survivor of later loads; the menu beside it is not marked and
            // goes with its scene.
            GameObject::DontDestroyOnLoad(manager);
        });
        SceneManager::Register("InGameScene",
                               [this] { GameObject::Create("Hero")->AddComponent<Recorder>(log, "hero"); });
    }
    std::vector<std::string> log;  // outlives the stepper, whose teardown still calls the hooks
    HeadlessStepper stepper;
};
}  // namespace

TEST_F(Scenes, LoadingReplacesTheSceneButKeepsSurvivors) {
    SceneManager::LoadScene("SplashScene");
    EXPECT_EQ(SceneManager::activeSceneName(), "SplashScene");
    GameObject* manager = GameObject::Find("GameManager");
    ASSERT_NE(manager, nullptr);
    stepper.runFrames(1);

    SceneManager::LoadScene("InGameScene");
    // No frame has run since the call: outside a frame the old scene is gone and the new one is
    // awake when LoadScene returns.
    EXPECT_EQ(GameObject::Find("Menu"), nullptr);
    EXPECT_EQ(GameObject::Find("GameManager"), manager);
    EXPECT_NE(GameObject::Find("Hero"), nullptr);
    // The old scene gets OnDisable and OnDestroy before the new one's first Awake, so the two are
    // not awake side by side. The hero has no Start yet, as that needs a frame.
    EXPECT_EQ(log,
              (std::vector<std::string>{"menu:Awake", "menu:OnEnable", "menu:Start", "menu:Update",
                                        "menu:OnDisable", "menu:OnDestroy", "hero:Awake", "hero:OnEnable"}));
    // An unknown name throws at the call and leaves the active scene's name as it was.
    EXPECT_THROW(SceneManager::LoadScene("NoSuchScene"), std::invalid_argument);
    EXPECT_EQ(SceneManager::activeSceneName(), "InGameScene");
}

TEST_F(Scenes, ALoadAskedForDuringAFrameHappensAtItsEnd) {
    SceneManager::LoadScene("SplashScene");
    GameObject::Find("Menu")->AddComponent<SceneChanger>();
    // One frame is enough: the request made in Update is carried out before runFrames returns.
    stepper.runFrames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "InGameScene");
    EXPECT_NE(std::find(log.begin(), log.end(), "menu:Update"), log.end())
        << "the old scene finished its frame";
}

namespace {
// Added after the Recorder on the same object, so that one's Awake is logged before this one
// throws.
struct FailingAwake : Component {
    void Awake() override { throw std::runtime_error("Awake failed"); }
};

struct Loader : Component {
    std::string scene;
    explicit Loader(std::string scene) : scene(std::move(scene)) {}
    void Update() override {
        // The exchange empties the name before the load is asked for, so a later Update would not
        // ask again.
        if (!scene.empty()) SceneManager::LoadScene(std::exchange(scene, ""));
    }
};

// A scene whose builder or whose objects' Awake fail, after a first object is built.
void RegisterBrokenScene(std::vector<std::string>& log, bool builderThrows, bool awakeThrows) {
    SceneManager::Register("Broken", [&log, builderThrows, awakeThrows] {
        GameObject* built = GameObject::Create("Built");
        built->AddComponent<Recorder>(log, "built");
        if (awakeThrows) built->AddComponent<FailingAwake>();
        // Thrown last, when the objects already exist. Their Awake waits until the builder has
        // ended, which is how one load can report both errors, the builder's first.
        if (builderThrows) throw std::runtime_error("builder failed");
    });
}
}  // namespace

TEST(SceneLoadErrors, DuringAFrameTheyAreLoggedAndTheLoopGoesOn) {
    struct Case {
        bool builderThrows, awakeThrows;
        std::vector<std::string> errors;
    };
    for (const Case& c : std::vector<Case>{
             {true, false, {"Unhandled error in the builder of scene \"Broken\": builder failed"}},
             {false, true, {"Unhandled error in waking scene \"Broken\": Awake failed"}},
             {true,
              true,
              {"Unhandled error in the builder of scene \"Broken\": builder failed",
               "Unhandled error in waking scene \"Broken\": Awake failed"}},
         }) {
        // Each case gets a fresh log and engine, with the log first because the engine's teardown
        // still calls hooks that write to it.
        std::vector<std::string> log;
        HeadlessStepper::Options options;
        options.throwOnError = false;
        HeadlessStepper stepper(options);
        RegisterBrokenScene(log, c.builderThrows, c.awakeThrows);
        GameObject::Create("Menu")->AddComponent<Loader>("Broken");
        ASSERT_NO_THROW(stepper.runFrames(1));
        EXPECT_EQ(stepper.engine().uncaughtErrors(), c.errors);
        EXPECT_EQ(SceneManager::activeSceneName(), "Broken");
        // A failed load does not bring the old scene back: the menu is gone and the broken scene
        // counts as the active one.
        EXPECT_EQ(GameObject::Find("Menu"), nullptr);
        stepper.runFrames(2);
        // The load at the end of the first frame gives Awake and OnEnable; the two frames after it
        // give Start and two Updates.
        EXPECT_EQ(log, (std::vector<std::string>{"built:Awake", "built:OnEnable", "built:Start",
                                                 "built:Update", "built:Update"}))
            << "what the scene built before the error is woken and runs";
        // The number of errors stays the same over the later frames, so a failed Awake is not
        // tried again.
        EXPECT_EQ(stepper.engine().uncaughtErrors().size(), c.errors.size());
    }
}

TEST(SceneLoadErrors, AtStartUpTheyAreLoggedToo) {
    std::vector<std::string> log;
    HeadlessStepper stepper;
    RegisterBrokenScene(log, true, true);
    // This stepper has the default options, under which an error in an Update leaves runFrames;
    // errors in a load are still collected and not thrown.
    ASSERT_NO_THROW(SceneManager::LoadScene("Broken"));
    EXPECT_EQ(stepper.engine().uncaughtErrors(),
              (std::vector<std::string>{"Unhandled error in the builder of scene \"Broken\": builder failed",
                                        "Unhandled error in waking scene \"Broken\": Awake failed"}));
    EXPECT_EQ(SceneManager::activeSceneName(), "Broken");
    // Neither the builder's error nor the failing neighbour on the same object keeps the Recorder
    // from waking.
    EXPECT_EQ(log, (std::vector<std::string>{"built:Awake", "built:OnEnable"}));
    GameObject::Create("Later")->AddComponent<Recorder>(log, "later");
    EXPECT_EQ(log.back(), "later:OnEnable") << "no build is left open: new objects wake at once";
}

TEST(Templates, DelayedDestructionRunsOnGameTime) {
    HeadlessStepper stepper;
    Template fx("fx_stars", [](GameObject&) {});
    Resources::RegisterTemplate("FX/FX_Prefabs/fx_wall_crashing", &fx);
    const Template* found = Resources::LoadTemplate("FX/FX_Prefabs/fx_wall_crashing");
    // The lookup returns the very template that was registered, and nullptr for a path nobody
    // registered.
    ASSERT_EQ(found, &fx);
    EXPECT_EQ(Resources::LoadTemplate("FX/missing"), nullptr);

    Ref<GameObject> copy = found->Instantiate({5, 6, 0}, Quaternion::identity());
    EXPECT_EQ(copy->transform().position(), (Vector3{5, 6, 0}));
    // Due after 1.1 s of game time: the first run brings 1.0, the two seconds at time scale 0 add
    // nothing, and the last 0.2 reach 1.2.
    Object::Destroy(copy.get(), 1.1f);
    stepper.runSeconds(1.0);
    EXPECT_TRUE(copy);
    Time::setTimeScale(0);
    stepper.runSeconds(2.0);
    EXPECT_TRUE(copy) << "a delay on game time waits while the game stands";
    Time::setTimeScale(1);
    stepper.runSeconds(0.2);
    EXPECT_FALSE(copy);
}

TEST(ResourcesText, FoundByPathWithoutExtension) {
    // The process id in the name keeps test programs running at the same time out of each other's
    // folder.
    const auto dir = std::filesystem::temp_directory_path() / ("drone-res-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Config");
    std::ofstream(dir / "Config" / "items.json") << "{\"a\":1}";
    // The root is shared by the whole process, so it is put back at the end; later tests would
    // otherwise look in a deleted folder.
    const auto oldRoot = Resources::root();
    Resources::setRoot(dir);
    EXPECT_EQ(Resources::LoadText("Config/items"), "{\"a\":1}");
    EXPECT_EQ(Resources::LoadText("Config/none"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("../etc/passwd"), std::nullopt);
    // A registered text wins over the file of the same path. It is taken out again because the
    // registration would outlast this test.
    Resources::RegisterText("Config/items", "shadow");
    EXPECT_EQ(Resources::LoadText("Config/items"), "shadow");
    Resources::UnregisterText("Config/items");
    Resources::setRoot(oldRoot);
    std::filesystem::remove_all(dir);
}
