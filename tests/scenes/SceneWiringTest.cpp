/*
 * Loads the menu and the game in a headless engine and checks that building a scene left the
 * listed component fields set and pointing at the intended objects. Each test finds its components
 * with only(), which needs the scene to be loaded first. It then turns their fields into Field
 * records through object(), named() and value(). expectAllSet judges those records, and namesOf
 * hands the object names on to expectReachableNamesUnique, which counts them across the engine.
 * The records copy flags and names, so they show the state at the moment they were built.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ads/AdController.h"
#include "audio/Loop_BG_Sound_Manager.h"
#include "audio/SoundManager.h"
#include "game/GodModeScript.h"
#include "game/HUDHandler.h"
#include "game/HeroScript.h"
#include "game/InGameScript.h"
#include "game/ParallaxBgScript.h"
#include "messaging/MessageSubscriberController.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UISpriteAnimation.h"
#include "platform/ui/UITexture.h"
#include "scenes/InGameScene.h"
#include "scenes/SplashScene.h"
#include "screens/DroneGameOverScript.h"
#include "screens/DroneSplashScene.h"
#include "screens/GameInitializer.h"
#include "screens/GameManager.h"
#include "tests/scenes/SceneDriver.h"

namespace {
using scenes_test::forEachObject;

// One scene-wired field: whether it is set and, for a scene object, the name it must carry
// (empty: any name).
struct Field {
    // Spelled as in the component, for failure messages; named() also derives the expected object
    // name from it.
    std::string field;
    // For value() this is whatever condition the caller worked out, such as a list having five
    // clips.
    bool set;
    // Stays empty for an unset reference and for a value() record, and namesOf skips both.
    std::string objectName;
    std::string expectedName;
};

// Takes a reference to a GameObject or to a component, and accepts an unset one: that gives set =
// false and an empty name instead of a null access.
template <class T>
Field object(const char* field, const Ref<T>& ref, std::string expectedName = "") {
    T* target = ref.get();
    std::string name;
    // Only the branch that fits T is compiled, so T need not offer both name() and gameObject(). A
    // component is identified by the object it sits on.
    if constexpr (std::is_same_v<T, GameObject>)
        name = target ? target->name() : "";
    else
        name = target ? target->gameObject().name() : "";
    return {field, target != nullptr, name, std::move(expectedName)};
}

// A field named m_X must lead to the object "X".
template <class T>
Field named(const char* field, const Ref<T>& ref) {
    // Dropping two characters turns "m_PlayButton" into "PlayButton" and "m_lbl_or" into "lbl_or".
    // A field without the prefix must go through object(): "_SoundManager" would come out as
    // "oundManager".
    return object(field, ref, std::string(field).substr(2));
}

// For lists, prefabs and other fields whose object name is not checked. Both names stay empty, so
// expectAllSet looks at the flag alone and namesOf adds nothing.
Field value(const char* field, bool set) {
    return {field, set, "", ""};
}

// Throws instead of recording an expectation, because without exactly one match there is no
// reference to return.
template <class C>
C& only(const Engine& engine) {
    // Each object adds at most one entry, so this counts the objects that carry a C.
    std::vector<C*> found;
    forEachObject(engine, [&](GameObject& o) {
        if (C* c = o.GetComponent<C>()) found.push_back(c);
    });
    // Catches none as well as several, so front() below has an element to return.
    if (found.size() != 1)
        throw std::runtime_error("expected one component, found " + std::to_string(found.size()));
    return *found.front();
}

// Expectations do not stop the test, so one run reports every unset or misdirected field in the
// list.
void expectAllSet(const std::string& component, const std::vector<Field>& fields) {
    for (const Field& f : fields) {
        EXPECT_TRUE(f.set) << component << "::" << f.field << " is not set";
        // An unset field has already failed above; comparing its empty name too would report the
        // same fault twice.
        if (f.set && !f.expectedName.empty()) {
            EXPECT_EQ(f.objectName, f.expectedName) << component << "::" << f.field;
        }
    }
}

// Scene objects that players or scripts reach (wired or tappable) carry names no other
// object of the running scene or the persistent ones has.
void expectReachableNamesUnique(const Engine& engine, const std::set<std::string>& wiredNames) {
    std::map<std::string, int> count;
    std::set<std::string> reachable = wiredNames;
    forEachObject(engine, [&](GameObject& o) {
        // A name not met before starts at zero, so two objects called "X" end with a count of 2.
        ++count[o.name()];
        // Tappable objects called "Backdrop" may share that name, but one that a wired field leads
        // to is still checked, through wiredNames.
        if (o.GetComponent<UIClickListener>() && o.name() != "Backdrop") reachable.insert(o.name());
    });
    // A wired name that no visited object carries is looked up as 0 and fails just as a
    // duplicate's 2 does.
    for (const std::string& name : reachable) EXPECT_EQ(count[name], 1) << "objects named \"" << name << "\"";
}

// Several fields may lead to one object, as m_Hero and _HeroScript both do to "Hero". The set
// keeps the name once, so shared wiring is not mistaken for duplicate objects.
std::set<std::string> namesOf(const std::vector<Field>& fields) {
    std::set<std::string> names;
    for (const Field& f : fields)
        if (!f.objectName.empty()) names.insert(f.objectName);
    return names;
}

// GoogleTest builds a new fixture for each test, so neither test sees scenes or objects loaded by
// the other.
class SceneWiring : public ::testing::Test {
protected:
    Engine& engine() { return stepper.engine(); }
    // Must be declared before driver, whose initializer uses this stepper's engine; members are
    // built in declaration order and destroyed in reverse.
    HeadlessStepper stepper;
    scenes_test::SceneDriver driver{stepper.engine()};
};

TEST_F(SceneWiring, TheMenuSetsEveryFieldOfItsComponentsAndMakesThePersistentManagers) {
    // No frames are stepped afterwards, so the checks see the state that loading itself leaves.
    engine().LoadScene(SplashScene::kName);
    const GameInitializer& init = only<GameInitializer>(engine());
    const DroneSplashScene& m = only<DroneSplashScene>(engine());
    const SoundManager& sounds = only<SoundManager>(engine());
    // Names are compared letter by letter, so the object for m_SeetingsScreen must be called
    // "SeetingsScreen", in the same spelling. Renaming a field here means renaming its scene
    // object too.
    const std::vector<Field> menu = {named("m_PrivacyContainer", m.m_PrivacyContainer),
                                     named("m_PrivacyOkButton", m.m_PrivacyOkButton),
                                     named("m_SettingsButton", m.m_SettingsButton),
                                     named("m_MoreButton", m.m_MoreButton),
                                     named("m_PlayButton", m.m_PlayButton),
                                     named("m_SeetingsScreen", m.m_SeetingsScreen),
                                     named("m_MusicButton", m.m_MusicButton),
                                     named("m_FXButton", m.m_FXButton),
                                     named("m_RateUsButton", m.m_RateUsButton),
                                     named("m_SettingBackButton", m.m_SettingBackButton),
                                     named("m_lbl_MusicOnOff", m.m_lbl_MusicOnOff),
                                     named("m_lbl_SoundFxOnOff", m.m_lbl_SoundFxOnOff),
                                     named("m_MoreGameScreen", m.m_MoreGameScreen),
                                     named("m_CorvaleButton", m.m_CorvaleButton),
                                     named("m_PellinorButton", m.m_PellinorButton),
                                     named("m_MoreAppBackButton", m.m_MoreAppBackButton),
                                     named("m_RateUsScreen", m.m_RateUsScreen),
                                     named("m_RateMeButton", m.m_RateMeButton),
                                     named("m_RateusBackButton", m.m_RateusBackButton),
                                     named("m_InstallButton", m.m_InstallButton),
                                     object("_SoundManager", m._SoundManager),
                                     value("m_LoopBGSoundManager", m.m_LoopBGSoundManager)};
    expectAllSet("DroneSplashScene", menu);
    expectAllSet("GameInitializer", {value("m_GameManager", init.m_GameManager),
                                     value("m_AdsAndroidManager", init.m_AdsAndroidManager)});
    // The size is tested first, so element 0 is read only when the list has exactly one entry.
    expectAllSet("SoundManager", {value("sourceList", sounds.sourceList.size() == 1 && sounds.sourceList[0]),
                                  value("clipList", sounds.clipList.size() == 5)});

    // Exactly one of each, so the lookups by name below have a single candidate.
    for (const char* name : {"GameManager", "AdsAndroidManager", "LoopBGSoundManager"})
        EXPECT_EQ(scenes_test::objectsNamed(engine(), name).size(), 1u) << name;
    const auto& music = *GameObject::Find("LoopBGSoundManager")->GetComponent<Loop_BG_Sound_Manager>();
    EXPECT_TRUE(music.isLoopSpundPlay);
    expectAllSet("Loop_BG_Sound_Manager",
                 {value("sourceList", music.sourceList.size() == 1 && music.sourceList[0]),
                  value("clipList", music.clipList.size() == 2), object("gameManager", music.gameManager)});
    EXPECT_TRUE(GameObject::Find("GameManager")->GetComponent<GameManager>());
    // Compares addresses: the shared instance must be the very component on this object, not just
    // some AdController.
    EXPECT_EQ(AdController::Instance.get(),
              GameObject::Find("AdsAndroidManager")->GetComponent<AdController>());

    expectReachableNamesUnique(engine(), namesOf(menu));
    // Only the menu decides about the privacy notice and the settings; the other overlays
    // start hidden.
    for (const Ref<GameObject>& overlay : {m.m_RateUsScreen, m.m_MoreGameScreen})
        EXPECT_FALSE(overlay->activeSelf()) << overlay->name();
}

TEST_F(SceneWiring, TheGameSetsEveryFieldOfItsComponentsAndStartsWithItsScreensHidden) {
    engine().LoadScene(SplashScene::kName);  // the persistent managers, as in play
    engine().LoadScene(InGameScene::kName);
    const InGameScript& f = only<InGameScript>(engine());
    const HeroScript& h = only<HeroScript>(engine());
    const ParallaxBgScript& w = only<ParallaxBgScript>(engine());
    const HUDHandler& hud = only<HUDHandler>(engine());
    const DroneGameOverScript& s = only<DroneGameOverScript>(engine());
    // The menu had a SoundManager as well; only() passes here only if a single one remains after
    // the second load.
    const SoundManager& sounds = only<SoundManager>(engine());

    // _HeroScript lacks the m_ prefix, so its expected name "Hero" is written out. Fields given no
    // name may lead to an object of any name.
    const std::vector<Field> flight = {named("m_Widget", f.m_Widget),
                                       named("m_LeftButton", f.m_LeftButton),
                                       named("m_RightButton", f.m_RightButton),
                                       object("m_Hero", f.m_Hero, "Hero"),
                                       object("_HeroScript", f._HeroScript, "Hero"),
                                       object("_DroneGameOverScript", f._DroneGameOverScript),
                                       named("m_ParllexaPlatForm", f.m_ParllexaPlatForm),
                                       object("_ParallaxBgScript", f._ParallaxBgScript),
                                       object("_SoundManager", f._SoundManager)};
    // m_lbl_CountDown has no expected name because DroneGameOverScript's field of the same name
    // already claims the object "lbl_CountDown". This one must be a different object, and
    // reachable names must be unique. The sprite, animation and collider must sit on the hero's
    // own object.
    const std::vector<Field> hero = {
        object("godModeScript", h.godModeScript), object("_ParallaxBgScript", h._ParallaxBgScript),
        value("m_pfb_Coin", h.m_pfb_Coin),        named("m_CoinAniParent", h.m_CoinAniParent),
        object("_InGameScript", h._InGameScript), object("sprite", h.sprite, "Hero"),
        object("animation", h.animation, "Hero"), object("m_BoxCollider", h.m_BoxCollider, "Hero"),
        object("_SoundManager", h._SoundManager), object("m_lbl_CountDown", h.m_lbl_CountDown)};
    // m_Widget must lead to "Widget" here and in InGameScript; as that name may occur only once,
    // both scripts share one object. For m_pfb_LevelObject only a non-empty list is required, and
    // its entries are not looked at.
    const std::vector<Field> world = {named("m_LevelObjectParent", w.m_LevelObjectParent),
                                      named("m_lbl_LevelCount", w.m_lbl_LevelCount),
                                      named("m_lbl_HeightScoreCount", w.m_lbl_HeightScoreCount),
                                      named("m_tex_TopRepeatBg", w.m_tex_TopRepeatBg),
                                      named("m_Widget", w.m_Widget),
                                      value("m_pfb_Coin", w.m_pfb_Coin),
                                      value("m_pfb_LevelObject", !w.m_pfb_LevelObject.empty()),
                                      value("m_pfb_Clouds1", w.m_pfb_Clouds1),
                                      value("m_pfb_Clouds2", w.m_pfb_Clouds2)};
    const std::vector<Field> coins = {named("m_CoinImage", hud.m_CoinImage),
                                      named("m_lbl_CoinCount", hud.m_lbl_CoinCount)};
    // "PlayButton" is also a name in the menu, so the uniqueness check below passes only once the
    // menu's button is gone.
    const std::vector<Field> screens = {named("m_lbl_SaveMeCountDown", s.m_lbl_SaveMeCountDown),
                                        named("m_SaveMeScreen", s.m_SaveMeScreen),
                                        named("m_WatchVideoButton", s.m_WatchVideoButton),
                                        named("m_CoinButton", s.m_CoinButton),
                                        named("m_lbl_or", s.m_lbl_or),
                                        named("m_PauseButton", s.m_PauseButton),
                                        named("m_PauseScreen", s.m_PauseScreen),
                                        named("m_ResumeButton", s.m_ResumeButton),
                                        named("m_ExitButton", s.m_ExitButton),
                                        object("_HeroScript", s._HeroScript, "Hero"),
                                        named("m_lbl_HeightScore", s.m_lbl_HeightScore),
                                        named("m_lbl_CurrentScore", s.m_lbl_CurrentScore),
                                        named("m_lbl_NewBest", s.m_lbl_NewBest),
                                        named("m_GameOverScreen", s.m_GameOverScreen),
                                        named("m_PlayButton", s.m_PlayButton),
                                        named("m_lbl_CountDown", s.m_lbl_CountDown),
                                        object("_SoundManager", s._SoundManager)};
    expectAllSet("InGameScript", flight);
    expectAllSet("HeroScript", hero);
    expectAllSet("ParallaxBgScript", world);
    expectAllSet("HUDHandler", coins);
    expectAllSet("DroneGameOverScript", screens);
    expectAllSet("SoundManager",
                 {value("sourceList", sounds.sourceList.size() == 1 && sounds.sourceList[0]),
                  value("clipList", sounds.clipList.size() == 5), object("gameManager", sounds.gameManager)});

    // Looked up through the handler, so the subscriber must sit on the same object as the
    // HUDHandler it serves.
    const auto& subscription = *hud.GetComponent<MessageSubscriberController>();
    EXPECT_EQ(subscription.Handler.get(), &hud);
    // Stops the test here on null, since the next line dereferences it.
    ASSERT_TRUE(subscription.MessageTypes);
    // Compares the whole list, so an additional or repeated message type fails too.
    EXPECT_EQ(*subscription.MessageTypes, std::vector{GameMessageType::UPDATE_COIN_COUNT});

    // The drone collides; the clearing zone is a trigger on a body that starts switched off.
    EXPECT_TRUE(h.GetComponent<Rigidbody>());
    EXPECT_FALSE(h.m_BoxCollider->isTrigger);
    // Reached through the hero's own reference, so the checks apply to the zone the hero really
    // uses.
    const GameObject& zone = h.godModeScript->gameObject();
    EXPECT_TRUE(zone.GetComponent<Rigidbody>());
    // The two lines below dereference the collider, so a missing one must end the test.
    ASSERT_TRUE(zone.GetComponent<BoxCollider>());
    EXPECT_TRUE(zone.GetComponent<BoxCollider>()->isTrigger);
    EXPECT_FALSE(zone.GetComponent<BoxCollider>()->enabled());
    EXPECT_EQ(f.m_ParllexaPlatForm->transform().localPosition(), Vector3{});
    // The inner parentheses keep the commas of the braces from splitting the macro's arguments.
    // The position is relative to the parent and compared without tolerance.
    EXPECT_EQ(h.gameObject().transform().localPosition(), (Vector3{0, -195, 0}));
    EXPECT_EQ(f.m_Widget->width, 720);

    // The five lists overlap, for example in "Hero", so their names are merged before one count
    // over the running engine.
    std::set<std::string> names;
    for (const auto* fields : {&flight, &hero, &world, &coins, &screens})
        for (const std::string& n : namesOf(*fields)) names.insert(n);
    expectReachableNamesUnique(engine(), names);

    for (const Ref<GameObject>& screen : {s.m_PauseScreen, s.m_SaveMeScreen, s.m_GameOverScreen})
        EXPECT_FALSE(screen->activeSelf()) << screen->name();
    EXPECT_FALSE(s.m_lbl_CountDown->gameObject().activeSelf());
    EXPECT_FALSE(h.m_lbl_CountDown->gameObject().activeSelf());
    // Compares the objects rather than the labels: activity belongs to the object, so on a shared
    // one, showing or hiding either countdown would do the same to the other.
    EXPECT_NE(&s.m_lbl_CountDown->gameObject(), &h.m_lbl_CountDown->gameObject());
    // The controllers' routines end with their objects' activity: nothing hides them.
    for (const GameObject* controller : {&s.gameObject(), &f.gameObject(), &h.gameObject()})
        EXPECT_TRUE(controller->activeInHierarchy()) << controller->name();
}
}  // namespace
