/*
 * Loads the in-game scene into a headless engine and collects pointers to the objects that tests
 * drive and inspect. The constructor sets up audio, engine and settings in that order, loads the
 * scene, and then follows component fields from the flight script to the rest. The pointers do not
 * own anything and stay usable only while the scene's objects live. Queries such as rows and coins
 * walk the scene anew on each call, so they reflect what exists at that moment.
 */
#include "tests/game/GameFixture.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "audio/Loop_BG_Sound_Manager.h"
#include "game/GodModeScript.h"
#include "game/HUDHandler.h"
#include "game/HeroScript.h"
#include "game/InGameScript.h"
#include "game/ObstacleHandler.h"
#include "game/ParallaxBgScript.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UITexture.h"
#include "platform/ui/UIWidget.h"
#include "scenes/InGameScene.h"
#include "scenes/ManagerTemplates.h"
#include "scenes/Scenes.h"
#include "screens/DroneGameOverScript.h"
#include "storage/Settings.h"

namespace {
// Searches the roots in order, inactive objects included, and returns the first match. It throws
// instead of returning null, so a changed scene fails at once with a message.
template <class T>
T& inScene(const Engine& engine) {
    for (const auto& root : engine.roots())
        if (T* found = root->template GetComponentInChildren<T>(true)) return *found;
    throw std::logic_error("the scene has no such component");
}

// Looks at direct children only and keeps their order, which tests rely on when they take the last
// row as the newest. The test may return a pointer, where null means no.
std::vector<GameObject*> childrenWith(const GameObject& parent, auto&& test) {
    std::vector<GameObject*> found;
    for (size_t i = 0; i < parent.childCount(); ++i)
        if (test(*parent.child(i))) found.push_back(parent.child(i));
    return found;
}
}  // namespace

GameFixture::GameFixture(Options options) {
    // Installed before the engine exists, so sounds from the scene's very first moment are
    // recorded in audio_.
    AudioOutput::install(&audio_);
    HeadlessStepper::Options stepperOptions;
    stepperOptions.seed = options.seed;
    stepper_ = std::make_unique<HeadlessStepper>(stepperOptions);

    // Settings are reached through a shared object and not owned by the fixture, so values left by
    // an earlier test are overwritten before the scene can read them.
    Settings& settings = Settings::get();
    settings.isSoundFX(true);
    settings.isMusicOn(true);
    settings.iCoin(0);
    settings.iCurrentScore(0);
    settings.iBestScore(0);
    settings.isRePlayActive(false);

    Engine& engine = stepper_->engine();
    // The scenes must be registered first, because LoadScene finds them by name.
    Scenes::RegisterAll(engine);
    engine.LoadScene(InGameScene::kName);
    // Without this option music stays null.
    if (options.withMusic)
        music = ManagerTemplates::LoopBGSoundManager().Instantiate()->GetComponent<Loop_BG_Sound_Manager>();

    flight = &inScene<InGameScript>(engine);
    // Switched off before the first frame runs; the component still exists, and its pause screen
    // is read further down.
    inScene<DroneGameOverScript>(engine).setEnabled(false);
    root = flight->gameObject().parent();
    playArea = flight->m_Widget.get();
    course = flight->m_ParllexaPlatForm.get();
    world = flight->_ParallaxBgScript.get();
    levelObjects = world->m_LevelObjectParent.get();
    background = world->m_tex_TopRepeatBg.get();
    levelCount = world->m_lbl_LevelCount.get();
    bestCount = world->m_lbl_HeightScoreCount.get();
    hero = flight->m_Hero.get();
    heroScript = flight->_HeroScript.get();
    clearingZone = heroScript->godModeScript.get();
    countDown = heroScript->m_lbl_CountDown.get();
    coinAnchor = heroScript->m_CoinAniParent.get();
    // The cast to a reference throws std::bad_cast if the field holds another type, so a mismatch
    // cannot pass as a null pointer.
    pauseScreen = dynamic_cast<DroneGameOverScript&>(*flight->_DroneGameOverScript).m_PauseScreen.get();
    leftButton = flight->m_LeftButton.get();
    rightButton = flight->m_RightButton.get();
    const HUDHandler& coins = inScene<HUDHandler>(engine);
    coinImage = coins.m_CoinImage.get();
    coinCount = coins.m_lbl_CoinCount.get();

    // These values are read before a frame has run, so they describe the scene as loaded, not
    // after movement.
    droneStart = hero->transform().localPosition();
    droneHalfHeight = heroScript->m_BoxCollider->size.y / 2;
    const BoxCollider& zone = *clearingZone->GetComponent<BoxCollider>();
    // The collider's centre is an offset from its object, so the object's local position is added
    // to place it.
    clearingZoneCentre = clearingZone->transform().localPosition() + zone.center;
    clearingZoneSize = zone.size;
}

GameFixture::~GameFixture() {
    // The engine goes first, while the audio backend is still installed and alive; only then is
    // the global pointer to audio_ cleared, before that member is destroyed.
    stepper_.reset();
    AudioOutput::install(nullptr);
}

void GameFixture::tap(GameObject& button) {
    // The position is looked up from the current layout at each tap, so a button that moved is
    // still hit. One that is not drawn has no centre and throws, where a silent miss would look
    // like a game that ignores taps.
    const std::optional<Vector2> centre = UIRoot::Collect().CentreOf(button);
    if (!centre) throw std::logic_error(button.name() + " is not drawn");
    stepper_->tap(*centre);
}

void GameFixture::tapLeft() {
    tap(*leftButton);
}

void GameFixture::tapRight() {
    tap(*rightButton);
}

std::vector<GameObject*> GameFixture::rows() const {
    return childrenWith(*levelObjects, [](const GameObject& o) { return o.GetComponent<ObstacleHandler>(); });
}

std::vector<GameObject*> GameFixture::obstacles() const {
    std::vector<GameObject*> found;
    for (GameObject* row : rows()) found.push_back(row->GetComponent<ObstacleHandler>()->m_Obstacle.get());
    return found;
}

std::vector<GameObject*> GameFixture::coins() const {
    return childrenWith(*levelObjects, [](const GameObject& o) { return o.CompareTag("Coin"); });
}

// Clouds hang directly under the course, unlike rows and coins, which sit under levelObjects, and
// are recognised by the start of their name.
std::vector<GameObject*> GameFixture::clouds() const {
    return childrenWith(*course, [](const GameObject& o) { return o.name().starts_with("Cloud"); });
}

// Undoes the two parent offsets. With the course at y = -500 and levelObjects at 0, a root height
// of 100 becomes 100 + 500 = 600.
Vector3 GameFixture::onCourse(Vector3 rootPosition) const {
    return rootPosition - course->transform().localPosition() - levelObjects->transform().localPosition();
}

// Starts from the world position, so the offsets of all parents, including the scrolled course,
// are already in it.
float GameFixture::rootY(const GameObject& object) const {
    return object.transform().position().y / UIRoot::kWorldUnitsPerLayoutUnit;
}

// Counts over the fixture's whole life, since the log is not cleared here; volume changes are
// logged too and are skipped by the kind check.
int GameFixture::plays(const std::string& clip) const {
    return static_cast<int>(std::ranges::count_if(audio_.entries(), [&](const auto& e) {
        return e.kind == HeadlessAudioBackend::Kind::PlayOneShot && e.clip == clip;
    }));
}
