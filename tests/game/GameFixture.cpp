#include "tests/game/GameFixture.h"

#include <algorithm>

#include "audio/GameClips.h"
#include "audio/Loop_BG_Sound_Manager.h"
#include "audio/SoundManager.h"
#include "game/CoinCollectHandler.h"
#include "game/CrashEffect.h"
#include "game/GodModeScript.h"
#include "game/HUDHandler.h"
#include "game/HeroScript.h"
#include "game/InGameScript.h"
#include "game/ObstacleHandler.h"
#include "game/ParallaxBgScript.h"
#include "game/ParticleSortLayerScript.h"
#include "messaging/MessageSubscriberController.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/ParticleSystem.h"
#include "platform/ui/TweenRotation.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UISpriteAnimation.h"
#include "platform/ui/UITexture.h"
#include "platform/ui/UIWidget.h"
#include "screens/DroneGameOverScript.h"
#include "storage/Settings.h"

namespace {
constexpr Vector3 kLeftButtonAt{-180, -360, 0};
constexpr Vector3 kRightButtonAt{180, -360, 0};
constexpr int kButtonWidth = 360;
constexpr int kButtonHeight = 560;
constexpr Vector3 kCoinCounterAt{300, 590, 0};
constexpr int kBackgroundTile = 256;

template <class W>
W* widget(GameObject& parent, const char* name, Vector3 at, int width, int height, int depth = 0) {
    return UIFactory::Widget<W>(parent, name, at, width, height, depth);
}

BoxCollider* collider(GameObject& object, int width, int height, bool trigger) {
    auto* box = object.AddComponent<BoxCollider>();
    box->size = {static_cast<float>(width), static_cast<float>(height), 1};
    box->isTrigger = trigger;
    return box;
}

MessageSubscriberController* subscribe(GameObject& object, MessageHandler* handler, GameMessageType type) {
    auto* controller = object.AddComponent<MessageSubscriberController>();
    controller->MessageTypes = std::make_shared<std::vector<GameMessageType>>(1, type);
    controller->Handler = handler;
    return controller;
}

UILabel* label(GameObject& parent, const char* name, Vector3 at) {
    UILabel* l = widget<UILabel>(parent, name, at, 200, 48, 20);
    l->text = "0";
    return l;
}

// A row template: a root that answers OBSTACLE_SHOW and its obstacle, tagged "Obstacle".
Template::Builder obstacleRow(const char* sprite) {
    return [sprite](GameObject& row) {
        GameObject* obstacle = GameObject::Create("Obstacle", &row);
        obstacle->setTag("Obstacle");
        auto* look = obstacle->AddComponent<UISprite>();
        look->spriteName = sprite;
        look->width = GameFixture::kObstacleWidth;
        look->height = GameFixture::kObstacleHeight;
        look->depth = 10;
        collider(*obstacle, GameFixture::kObstacleWidth, GameFixture::kObstacleHeight, false);
        auto* handler = row.AddComponent<ObstacleHandler>();
        handler->m_Obstacle = obstacle;
        subscribe(row, handler, GameMessageType::OBSTACLE_SHOW);
    };
}

Template::Builder cloud(const char* sprite) {
    return [sprite](GameObject& root) {
        auto* look = root.AddComponent<UISprite>();
        look->spriteName = sprite;
        look->width = 300;
        look->height = 160;
        look->depth = 5;  // the course puts it at 0, behind everything
    };
}

std::vector<GameObject*> childrenWith(const GameObject& parent, auto&& test) {
    std::vector<GameObject*> found;
    for (size_t i = 0; i < parent.childCount(); ++i)
        if (test(*parent.child(i))) found.push_back(parent.child(i));
    return found;
}
}  // namespace

GameFixture::GameFixture(Options options) {
    AudioOutput::install(&audio_);
    HeadlessStepper::Options stepperOptions;
    stepperOptions.seed = options.seed;
    stepper_ = std::make_unique<HeadlessStepper>(stepperOptions);

    Settings& settings = Settings::get();
    settings.isSoundFX(true);
    settings.isMusicOn(true);
    settings.iCoin(0);
    settings.iCurrentScore(0);
    settings.iBestScore(0);
    settings.isRePlayActive(false);

    BuildTemplates();
    stepper_->engine().RegisterScene("GameFixture", [this, options] { BuildScene(options); });
    stepper_->engine().LoadScene("GameFixture");
}

GameFixture::~GameFixture() {
    stepper_.reset();
    AudioOutput::install(nullptr);
}

void GameFixture::BuildTemplates() {
    obstacleRow1 = std::make_unique<Template>("ObstacleRow1", obstacleRow("Obstacle_1"));
    obstacleRow2 = std::make_unique<Template>("ObstacleRow2", obstacleRow("Obstacle_2"));
    cloud1 = std::make_unique<Template>("Cloud1", cloud("Cloud_1"));
    cloud2 = std::make_unique<Template>("Cloud2", cloud("Cloud_2"));
    coin = std::make_unique<Template>("Coin", [](GameObject& root) {
        root.setTag("Coin");
        auto* look = root.AddComponent<UISprite>();
        look->spriteName = "Coin";
        look->width = look->height = kCoinSize;
        look->depth = 8;
        auto* spin = root.AddComponent<TweenRotation>();
        spin->to = {0, 360, 0};
        spin->duration = 1.2f;
        spin->style = UITweener::Style::Loop;
        auto* handler = root.AddComponent<CoinCollectHandler>();
        handler->spr_Coins = look;
        handler->_BoxCollider = collider(root, kCoinSize, kCoinSize, true);
        subscribe(root, handler, GameMessageType::COIN_RESET);
    });
    flyingCoin = std::make_unique<Template>("FlyingCoin", [](GameObject& root) {
        auto* look = root.AddComponent<UISprite>();
        look->spriteName = "Coin";
        look->width = look->height = kCoinSize;
        look->depth = 30;
    });
    crashEffect = std::make_unique<Template>("fx_wall_crashing", [](GameObject& root) {
        root.AddComponent<ParticleSystem>();
        root.AddComponent<ParticleSortLayerScript>();
        GameObject::Create("Sparks", &root)->AddComponent<ParticleSystem>();
    });
    Resources::RegisterTemplate(CrashEffect::kTemplatePath, crashEffect.get());
}

void GameFixture::BuildScene(const Options& options) {
    root = GameObject::Create("UIRoot");
    root->AddComponent<UIRoot>();
    playArea = widget<UIWidget>(*root, "PlayArea", {}, kPlayWidth, 1280);

    if (options.withMusic) {
        GameObject* player = GameObject::Create("LoopBGSoundManager");
        music = player->AddComponent<Loop_BG_Sound_Manager>();
        music->sourceList = {player->AddComponent<AudioSource>()};
        music->clipList = GameClips::Music();
        music->isLoopSpundPlay = true;
    }
    GameObject* effects = GameObject::Create("SoundManager");
    sounds = effects->AddComponent<SoundManager>();
    sounds->sourceList = {effects->AddComponent<AudioSource>()};
    sounds->clipList = GameClips::Effects();

    // The course: background strip, then rows and coins under their own parent.
    course = GameObject::Create("ParallaxPlatform", root);
    background = widget<UITexture>(*course, "TopRepeatBg", {0, -640, 0}, kPlayWidth, 2000);
    background->pivot = {0.5f, 0};
    background->spriteName = "Bg_Tile";
    background->tileWidth = background->tileHeight = kBackgroundTile;
    levelObjects = GameObject::Create("LevelObjectParent", course);
    world = course->AddComponent<ParallaxBgScript>();

    // The drone, its clearing zone, and the HUD.
    hero = GameObject::Create("Hero", root);
    hero->transform().setLocalPosition(kDroneStart);
    auto* droneSprite = hero->AddComponent<UISprite>();
    droneSprite->spriteName = "Drone_1";
    droneSprite->width = kDroneWidth;
    droneSprite->height = kDroneHeight;
    droneSprite->depth = 15;
    auto* droneAnimation = hero->AddComponent<UISpriteAnimation>();
    BoxCollider* droneBox = collider(*hero, kDroneWidth, kDroneHeight, false);
    hero->AddComponent<Rigidbody>();
    heroScript = hero->AddComponent<HeroScript>();

    GameObject* zone = GameObject::Create("GodMode", root);
    zone->transform().setLocalPosition(kClearingZoneCentre);
    BoxCollider* zoneBox =
        collider(*zone, static_cast<int>(kClearingZoneSize.x), static_cast<int>(kClearingZoneSize.y), true);
    zoneBox->setEnabled(false);
    zone->AddComponent<Rigidbody>();
    clearingZone = zone->AddComponent<GodModeScript>();

    levelCount = label(*root, "lbl_LevelCount", {-250, 590, 0});
    bestCount = label(*root, "lbl_HeightScoreCount", {0, 590, 0});
    countDown = label(*root, "lbl_CountDown", {0, 0, 0});
    countDown->gameObject().SetActive(false);
    auto* coinIcon = widget<UISprite>(*root, "CoinImage", kCoinCounterAt + Vector3{-60, 0, 0}, 48, 48, 20);
    coinIcon->spriteName = "Coin";
    coinImage = &coinIcon->gameObject();
    coinCount = label(*root, "lbl_CoinCount", kCoinCounterAt);
    hud = coinCount->gameObject().AddComponent<HUDHandler>();
    hud->m_CoinImage = coinImage;
    hud->m_lbl_CoinCount = coinCount;
    subscribe(coinCount->gameObject(), hud, GameMessageType::UPDATE_COIN_COUNT);
    coinAnchor = GameObject::Create("CoinAniParent", root);
    coinAnchor->transform().setLocalPosition(kCoinCounterAt + Vector3{-60, 0, 0});

    leftButton =
        &widget<UIWidget>(*root, "LeftButton", kLeftButtonAt, kButtonWidth, kButtonHeight)->gameObject();
    rightButton =
        &widget<UIWidget>(*root, "RightButton", kRightButtonAt, kButtonWidth, kButtonHeight)->gameObject();

    pauseScreen = GameObject::Create("PauseScreen", root);
    pauseScreen->SetActive(false);
    GameObject* controller = GameObject::Create("GameOverController");
    screens = controller->AddComponent<DroneGameOverScript>();
    screens->m_PauseScreen = pauseScreen;
    screens->setEnabled(false);

    flight = GameObject::Create("InGameController")->AddComponent<InGameScript>();
    flight->m_Widget = playArea;
    flight->m_LeftButton = leftButton;
    flight->m_RightButton = rightButton;
    flight->m_Hero = hero;
    flight->_HeroScript = heroScript;
    flight->_DroneGameOverScript = screens;
    flight->m_ParllexaPlatForm = course;
    flight->_ParallaxBgScript = world;
    flight->_SoundManager = sounds;

    heroScript->godModeScript = clearingZone;
    heroScript->_ParallaxBgScript = world;
    heroScript->m_pfb_Coin = flyingCoin.get();
    heroScript->m_CoinAniParent = coinAnchor;
    heroScript->_InGameScript = flight;
    heroScript->sprite = droneSprite;
    heroScript->animation = droneAnimation;
    heroScript->m_BoxCollider = droneBox;
    heroScript->_SoundManager = sounds;
    heroScript->m_lbl_CountDown = countDown;

    world->m_LevelObjectParent = levelObjects;
    world->m_lbl_LevelCount = levelCount;
    world->m_lbl_HeightScoreCount = bestCount;
    world->m_tex_TopRepeatBg = background;
    world->m_Widget = playArea;
    world->m_pfb_Coin = coin.get();
    world->m_pfb_LevelObject = {obstacleRow1.get(), obstacleRow2.get()};
    world->m_pfb_Clouds1 = cloud1.get();
    world->m_pfb_Clouds2 = cloud2.get();
}

void GameFixture::tapLeft() {
    stepper_->tap({kLeftButtonAt.x, kLeftButtonAt.y});
}

void GameFixture::tapRight() {
    stepper_->tap({kRightButtonAt.x, kRightButtonAt.y});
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

std::vector<GameObject*> GameFixture::clouds() const {
    return childrenWith(*course, [](const GameObject& o) { return o.name().starts_with("Cloud"); });
}

int GameFixture::plays(const std::string& clip) const {
    return static_cast<int>(std::ranges::count_if(audio_.entries(), [&](const auto& e) {
        return e.kind == HeadlessAudioBackend::Kind::PlayOneShot && e.clip == clip;
    }));
}
