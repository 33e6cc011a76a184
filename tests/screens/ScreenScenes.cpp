/*
 * Builds small stand-alone versions of the menu and run scenes in code, so that the screens can be
 * exercised on plain widgets. Register hands two builder functions to SceneManager under the scene
 * names. Each builder makes a UI root, lays out buttons and overlay screens through Layout, then
 * adds the controlling components and fills their references. Objects made in a builder belong to
 * that load, while the templates are function statics that every load shares. The run scene's
 * components point at each other, so some are created early and filled in last.
 */
#include "tests/screens/ScreenScenes.h"

#include "ads/AdController.h"
#include "audio/GameClips.h"
#include "audio/Loop_BG_Sound_Manager.h"
#include "audio/SoundManager.h"
#include "game/CrashEffect.h"
#include "game/GodModeScript.h"
#include "game/HUDHandler.h"
#include "game/HeroScript.h"
#include "game/InGameScript.h"
#include "game/ParallaxBgScript.h"
#include "messaging/MessageSubscriberController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Template.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/TweenRotation.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIColorRect.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UISpriteAnimation.h"
#include "platform/ui/UITexture.h"
#include "platform/ui/UIViewport.h"
#include "screens/DroneGameOverScript.h"
#include "screens/DroneSplashScene.h"
#include "screens/GameInitializer.h"
#include "screens/GameManager.h"

namespace {
// Places the buttons of one scene on a grid, each on a cell of its own.
class Layout {
public:
    explicit Layout(GameObject& root) : root_(root) {}

    GameObject& root() const { return root_; }

    // Makes an overlay with a panel of its own, whose depth sets it apart from the root's panel at
    // 0. Its buttons are made afterwards, with the returned object as their parent, and are hidden
    // along with it.
    GameObject* Screen(const char* name, int depth, bool active) {
        GameObject* screen = GameObject::Create(name, &root_);
        screen->AddComponent<UIPanel>()->depth = depth;
        screen->SetActive(active);
        return screen;
    }
    GameObject* Button(GameObject& parent, const char* name) {
        auto* widget = GameObject::Create(name, &parent)->AddComponent<UIColorRect>();
        widget->width = 140;
        widget->height = 80;
        // The parent sits at the layout's centre (screens slide back to there), so local is layout.
        widget->transform().setLocalPosition(
            {-270.f + static_cast<float>(cell_ % 4) * 180, 560.f - static_cast<float>(cell_ / 4) * 110, 0});
        // The count runs on across all screens of the scene, so buttons on different overlays
        // never share a place and a tap at one centre cannot land on another, even with several
        // screens open. Adding a button shifts those made after it.
        ++cell_;
        // Called for its effect on the button; the returned listener is not needed here.
        UIClickListener::Get(widget->gameObject());
        return &widget->gameObject();
    }
    static UILabel* Label(GameObject& parent, const char* name, const char* text = "") {
        auto* label = GameObject::Create(name, &parent)->AddComponent<UILabel>();
        label->text = text;
        return label;
    }

private:
    GameObject& root_;
    int cell_ = 0;
};

// Makes the one top-level object of a scene. The builders hang everything else they create below
// it.
GameObject& uiRoot() {
    GameObject* root = GameObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    root->AddComponent<UIPanel>()->depth = 0;
    return *root;
}

// Makes the effects player as a child of the given scene object, so each scene has its own, unlike
// the music, which comes from a template.
SoundManager* effects(GameObject& parent) {
    GameObject* object = GameObject::Create("SoundManager", &parent);
    auto* sounds = object->AddComponent<SoundManager>();
    // A single source serves all the effects; it sits on the same object as its manager.
    sounds->sourceList = {object->AddComponent<AudioSource>()};
    sounds->clipList = GameClips::Effects();
    return sounds;
}

// The persistent objects of a run of the program.
const Template& gameManagerTemplate() {
    // A function static is built on first use and lives to the end of the program. The scenes keep
    // its address, so a local or per-scene template would leave them with a dangling pointer.
    static const Template t("GameManager", [](GameObject& root) { root.AddComponent<GameManager>(); });
    return t;
}
const Template& adsTemplate() {
    static const Template t("AdsAndroidManager", [](GameObject& root) { root.AddComponent<AdController>(); });
    return t;
}
const Template& musicTemplate() {
    // The function runs on the object being made from the template, so the source and clips are
    // set up for that copy and no two copies share a source.
    static const Template t("LoopBGSoundManager", [](GameObject& root) {
        auto* music = root.AddComponent<Loop_BG_Sound_Manager>();
        music->sourceList = {root.AddComponent<AudioSource>()};
        music->clipList = GameClips::Music();
        music->isLoopSpundPlay = true;
    });
    return t;
}

// Plain course pieces: the screens only need the course to build; crashes are made by the tests.
const Template& rowTemplate() {
    static const Template t("Obstacle", [](GameObject& root) {
        root.setTag("Obstacle");
        // The template adds a sprite and no collider, so it gives the hero nothing to run into by
        // itself.
        root.AddComponent<UISprite>()->spriteName = "Obstacle_1";
    });
    return t;
}
const Template& coinTemplate() {
    static const Template t("Coin", [](GameObject& root) {
        root.setTag("Coin");
        root.AddComponent<UISprite>()->spriteName = "Coin";
        root.AddComponent<TweenRotation>()->style = UITweener::Style::Loop;
    });
    return t;
}
const Template& cloudTemplate() {
    static const Template t("Cloud",
                            [](GameObject& root) { root.AddComponent<UISprite>()->spriteName = "Cloud_1"; });
    return t;
}
const Template& starsTemplate() {
    // Adds nothing to the object: the crash effect needs a template it can find, not one that
    // draws.
    static const Template t("fx_wall_crashing", [](GameObject&) {});
    return t;
}

// Builds the widgets first and the menu component after them, since the component's fields take
// pointers to finished objects.
void buildSplashScene() {
    GameObject& root = uiRoot();
    Layout ui(root);
    auto* initializer = GameObject::Create("GameInitializer", &root)->AddComponent<GameInitializer>();
    // The game manager and the ads object are passed as templates and not placed in the scene,
    // because they have to outlive it and be made only once.
    initializer->m_GameManager = &gameManagerTemplate();
    initializer->m_AdsAndroidManager = &adsTemplate();

    GameObject* playButton = ui.Button(root, "PlayButton");
    GameObject* settingsButton = ui.Button(root, "SettingsButton");
    GameObject* moreButton = ui.Button(root, "MoreButton");
    // Privacy and settings are built active, the other two overlays inactive, so it is left to the
    // menu's code to hide what should not be up at the start. Depths 10 to 40 give each overlay
    // its own layer, with privacy in front.
    GameObject* privacy = ui.Screen("PrivacyContainer", 40, true);
    GameObject* privacyOk = ui.Button(*privacy, "PrivacyOkButton");
    GameObject* settings = ui.Screen("SeetingsScreen", 10, true);
    GameObject* music = ui.Button(*settings, "MusicButton");
    GameObject* fx = ui.Button(*settings, "FXButton");
    GameObject* rateUs = ui.Button(*settings, "RateUsButton");
    GameObject* settingBack = ui.Button(*settings, "SettingBackButton");
    UILabel* musicOnOff = Layout::Label(*settings, "lbl_MusicOnOff");
    UILabel* fxOnOff = Layout::Label(*settings, "lbl_SoundFxOnOff");
    GameObject* moreGames = ui.Screen("MoreGameScreen", 30, false);
    GameObject* corvale = ui.Button(*moreGames, "CorvaleButton");
    GameObject* pellinor = ui.Button(*moreGames, "PellinorButton");
    GameObject* moreBack = ui.Button(*moreGames, "MoreAppBackButton");
    GameObject* rateScreen = ui.Screen("RateUsScreen", 20, false);
    GameObject* rateMe = ui.Button(*rateScreen, "RateMeButton");
    GameObject* rateBack = ui.Button(*rateScreen, "RateusBackButton");

    auto* menu = GameObject::Create("DroneSplashScene", &root)->AddComponent<DroneSplashScene>();
    menu->m_PrivacyContainer = privacy;
    menu->m_PrivacyOkButton = privacyOk;
    menu->m_SettingsButton = settingsButton;
    menu->m_MoreButton = moreButton;
    menu->m_PlayButton = playButton;
    menu->m_SeetingsScreen = settings;
    menu->m_MusicButton = music;
    menu->m_FXButton = fx;
    menu->m_RateUsButton = rateUs;
    menu->m_SettingBackButton = settingBack;
    menu->m_lbl_MusicOnOff = musicOnOff;
    menu->m_lbl_SoundFxOnOff = fxOnOff;
    menu->m_MoreGameScreen = moreGames;
    menu->m_CorvaleButton = corvale;
    menu->m_PellinorButton = pellinor;
    menu->m_MoreAppBackButton = moreBack;
    menu->m_RateUsScreen = rateScreen;
    menu->m_RateMeButton = rateMe;
    menu->m_RateusBackButton = rateBack;
    menu->_SoundManager = effects(root);
    // The music too is given as a template, so that it can play on when this scene is replaced.
    menu->m_LoopBGSoundManager = &musicTemplate();
}

// Builds the run from the course outwards: play area, course, hero, controls, coin display, then
// the overlay screens and the script that runs them. The order follows the pointers, as each part
// takes those made before it.
void buildInGameScene() {
    // The crash effect is looked up by path and not through a field, so its template is registered
    // here. Each load registers the same static object again.
    Resources::RegisterTemplate(CrashEffect::kTemplatePath, &starsTemplate());
    GameObject& root = uiRoot();
    Layout ui(root);
    SoundManager* sounds = effects(root);

    // One widget as large as the whole layout, shared by the course and the flight script so that
    // both measure the same area.
    auto* playArea = GameObject::Create("Widget", &root)->AddComponent<UIWidget>();
    playArea->width = static_cast<int>(UIViewport::kLayoutWidth);
    playArea->height = static_cast<int>(UIViewport::kLayoutHeight);

    GameObject* course = GameObject::Create("ParllexaPlatForm", &root);
    auto* world = course->AddComponent<ParallaxBgScript>();
    // Placed below the course object, so what is added to it moves and goes away with the course.
    world->m_LevelObjectParent = GameObject::Create("LevelObjectParent", course);
    world->m_lbl_LevelCount = Layout::Label(root, "lbl_LevelCount");
    world->m_lbl_HeightScoreCount = Layout::Label(root, "lbl_HeightScoreCount");
    world->m_tex_TopRepeatBg = GameObject::Create("tex_TopRepeatBg", course)->AddComponent<UITexture>();
    world->m_Widget = playArea;
    world->m_pfb_Coin = &coinTemplate();
    // A list with one entry, so whichever index the course picks, it gets the same row.
    world->m_pfb_LevelObject = {&rowTemplate()};
    world->m_pfb_Clouds1 = world->m_pfb_Clouds2 = &cloudTemplate();

    GameObject* heroObject = GameObject::Create("Hero", &root);
    heroObject->transform().setLocalPosition({0, -195, 0});
    auto* hero = heroObject->AddComponent<HeroScript>();
    hero->sprite = heroObject->AddComponent<UISprite>();
    hero->sprite->width = hero->sprite->height = 100;
    hero->animation = heroObject->AddComponent<UISpriteAnimation>();
    hero->m_BoxCollider = heroObject->AddComponent<BoxCollider>();
    // The box is 80 wide on a sprite of 100, so when both are centred the picture reaches 10 units
    // past the box on each side.
    hero->m_BoxCollider->size = {80, 80, 1};
    heroObject->AddComponent<Rigidbody>();
    // The zone is a child of the hero and so travels with it. At 400 by 400 it reaches well beyond
    // the hero's own box of 80.
    GameObject* zone = GameObject::Create("GodMode", heroObject);
    hero->godModeScript = zone->AddComponent<GodModeScript>();
    auto* zoneBox = zone->AddComponent<BoxCollider>();
    zoneBox->size = {400, 400, 1};
    zoneBox->isTrigger = true;
    // Starts switched off, so at load only the hero's own collider takes part.
    zoneBox->setEnabled(false);
    hero->_ParallaxBgScript = world;
    hero->m_pfb_Coin = &coinTemplate();
    hero->m_CoinAniParent = GameObject::Create("CoinAniParent", &root);
    hero->_SoundManager = sounds;
    UILabel* heroCountDown = Layout::Label(root, "HeroCountDown");
    heroCountDown->gameObject().SetActive(false);
    hero->m_lbl_CountDown = heroCountDown;

    GameObject* left = ui.Button(root, "LeftButton");
    GameObject* right = ui.Button(root, "RightButton");
    // Created here because the hero needs its address, but its own fields wait until the end: they
    // point to the overlay script, which in turn needs the hero.
    auto* flight = GameObject::Create("InGameScript", &root)->AddComponent<InGameScript>();
    hero->_InGameScript = flight;

    GameObject* hud = GameObject::Create("HUD", &root);
    auto* coins = hud->AddComponent<HUDHandler>();
    coins->m_CoinImage = GameObject::Create("CoinImage", hud);
    coins->m_lbl_CoinCount = Layout::Label(*hud, "lbl_CoinCount");
    auto* subscription = hud->AddComponent<MessageSubscriberController>();
    // Subscribes the coin display to one message type. The list is held by shared pointer, and the
    // handler set below is the HUD component on the same object.
    subscription->MessageTypes =
        std::make_shared<std::vector<GameMessageType>>(std::vector{GameMessageType::UPDATE_COIN_COUNT});
    subscription->Handler = coins;

    // Pause, save-me and game-over stand at depths 10, 20 and 30, each in front of the one before,
    // and all start hidden.
    GameObject* pauseButton = ui.Button(root, "PauseButton");
    GameObject* pause = ui.Screen("PauseScreen", 10, false);
    GameObject* resume = ui.Button(*pause, "ResumeButton");
    GameObject* exit = ui.Button(*pause, "ExitButton");
    GameObject* saveMe = ui.Screen("SaveMeScreen", 20, false);
    UILabel* saveMeCountDown = Layout::Label(*saveMe, "lbl_SaveMeCountDown", "3");
    GameObject* coinButton = ui.Button(*saveMe, "CoinButton");
    GameObject* videoButton = ui.Button(*saveMe, "WatchVideoButton");
    // The field takes the word's object and not its label, so the word can be hidden as a whole.
    GameObject* orWord = &Layout::Label(*saveMe, "lbl_or", "or")->gameObject();
    GameObject* gameOver = ui.Screen("GameOverScreen", 30, false);
    UILabel* best = Layout::Label(*gameOver, "lbl_HeightScore");
    UILabel* score = Layout::Label(*gameOver, "lbl_CurrentScore");
    GameObject* play = ui.Button(*gameOver, "PlayButton");
    // A second countdown, separate from the hero's. It hangs on the root and not on an overlay, so
    // it can show while the overlays are closed.
    UILabel* countDown = Layout::Label(root, "lbl_CountDown");
    countDown->gameObject().SetActive(false);

    auto* screens = GameObject::Create("DroneGameOverScript", &root)->AddComponent<DroneGameOverScript>();
    screens->m_lbl_SaveMeCountDown = saveMeCountDown;
    screens->m_SaveMeScreen = saveMe;
    screens->m_WatchVideoButton = videoButton;
    screens->m_CoinButton = coinButton;
    screens->m_lbl_or = orWord;
    screens->m_PauseButton = pauseButton;
    screens->m_PauseScreen = pause;
    screens->m_ResumeButton = resume;
    screens->m_ExitButton = exit;
    screens->_HeroScript = hero;
    screens->m_lbl_HeightScore = best;
    screens->m_lbl_CurrentScore = score;
    screens->m_GameOverScreen = gameOver;
    screens->m_PlayButton = play;
    screens->m_lbl_CountDown = countDown;
    screens->_SoundManager = sounds;

    // Closes the circle of references now that hero, course and overlay script all exist.
    flight->m_Widget = playArea;
    flight->m_LeftButton = left;
    flight->m_RightButton = right;
    flight->m_Hero = heroObject;
    flight->_HeroScript = hero;
    flight->_DroneGameOverScript = screens;
    flight->m_ParllexaPlatForm = course;
    flight->_ParallaxBgScript = world;
    flight->_SoundManager = sounds;
}
}  // namespace

// Only stores the builders; nothing is built until a scene is loaded by name. Call it before the
// first load of either scene.
void ScreenScenes::Register() {
    SceneManager::Register("SplashScene", buildSplashScene);
    SceneManager::Register("InGameScene", buildInGameScene);
}
