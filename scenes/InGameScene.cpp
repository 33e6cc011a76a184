#include "scenes/InGameScene.h"

#include <memory>
#include <vector>

#include "audio/SoundManager.h"
#include "game/GodModeScript.h"
#include "game/HUDHandler.h"
#include "game/HeroScript.h"
#include "game/InGameScript.h"
#include "game/ParallaxBgScript.h"
#include "messaging/MessageSubscriberController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UISpriteAnimation.h"
#include "platform/ui/UITexture.h"
#include "platform/ui/UIViewport.h"
#include "scenes/CourseLayout.h"
#include "scenes/CourseTemplates.h"
#include "scenes/ManagerTemplates.h"
#include "scenes/RecordsLook.h"
#include "scenes/SceneLook.h"
#include "screens/DroneGameOverScript.h"
#include "screens/FirstRunHint.h"
#include "screens/RecordsScreen.h"
#include "screens/ScreenActions.h"

namespace {
using Button = SceneLook::Button;
using Screen = SceneLook::Screen;
constexpr int kLayoutW = UIViewport::kLayoutWidth, kLayoutH = UIViewport::kLayoutHeight;

// Panel depths, back to front: the course and the drone (the root's panel), the tap
// areas, the HUD, the countdowns, the screens.
constexpr int kControlsDepth = 10;
constexpr int kHudDepth = 20;
constexpr int kCountDownDepth = 25;
constexpr int kPauseDepth = 30, kSaveMeDepth = 31, kGameOverDepth = 32, kRecordsDepth = 33;

// ---- The course: it starts at height 0 and moves down as the drone climbs past the
// drone's upper limit. The sky strip grows upwards from the screen's lower edge.
constexpr float kScreenBottom = -kLayoutH / 2.f;

struct Course {
    UIWidget* playArea;
    GameObject* course;
    ParallaxBgScript* script;
    UITexture* sky;
    GameObject* levelObjectParent;
};

Course buildCourse(GameObject& root) {
    auto* playArea =
        UIFactory::Widget<UIWidget>(root, "Widget", {}, CourseLayout::kPlayAreaWidth, kLayoutH, 0);
    GameObject* course = GameObject::Create(InGameScene::kCourse, &root);
    auto* sky = UIFactory::Widget<UITexture>(*course, "tex_TopRepeatBg", {0, kScreenBottom, 0}, kLayoutW,
                                             kLayoutH, CourseLayout::kSkyDepth);
    sky->spriteName = "Bg_Tile";
    sky->pivot = {0.5f, 0};
    sky->fillsWindow = true;
    GameObject* levelObjects = GameObject::Create("LevelObjectParent", course);
    levelObjects->transform().setLocalPosition({0, CourseLayout::kFirstRowOffset, 0});
    return {playArea, course, course->AddComponent<ParallaxBgScript>(), sky, levelObjects};
}

// ---- The drone rests at its lower limit, the height it starts from; the upper limit is
// the screen's middle.
constexpr Vector3 kDroneStart{0, static_cast<float>(InGameScript::HeroLowerLimit), 0};

struct Drone {
    GameObject* object;
    HeroScript* script;
    UISprite* sprite;
    UISpriteAnimation* animation;
    BoxCollider* collider;
};

Drone buildDrone(GameObject& root) {
    UISprite* sprite =
        SceneLook::Sprite(root, InGameScene::kDrone, "Drone_1", kDroneStart, CourseLayout::kDroneSpriteWidth,
                          CourseLayout::kDroneSpriteHeight, CourseLayout::kDroneDepth);
    GameObject& hero = sprite->gameObject();
    auto* animation = hero.AddComponent<UISpriteAnimation>();
    animation->setNamePrefix("Drone_");
    auto* collider = hero.AddComponent<BoxCollider>();
    collider->size = CourseLayout::kDroneColliderSize;
    collider->center = CourseLayout::kDroneColliderCenter;
    hero.AddComponent<Rigidbody>();
    return {&hero, hero.AddComponent<HeroScript>(), sprite, animation, collider};
}

// ---- The clearing zone: a box trigger at the drone's start, where a continuation puts
// the drone back. The width of the play area, from a little below the drone to a row's
// gap above it, so the drone restarts in a cleared stretch of course. Off until then.
constexpr Vector3 kZoneSize{CourseLayout::kPlayAreaWidth, 600, 1};
constexpr Vector3 kZoneCenter{0, 150, 0};  // from the drone's start

GodModeScript* buildClearingZone(GameObject& root) {
    GameObject* zone = GameObject::Create("GodModeScript", &root);
    zone->transform().setLocalPosition(kDroneStart);
    zone->AddComponent<Rigidbody>();
    auto* box = zone->AddComponent<BoxCollider>();
    box->size = kZoneSize;
    box->center = kZoneCenter;
    box->isTrigger = true;
    box->setEnabled(false);
    return zone->AddComponent<GodModeScript>();
}

// ---- The tap areas: each half of the screen below the HUD, and all of the window's bars
// on its side of the centre line, so a tap lands without looking. The arrows in the lower
// corners only show where they are.
constexpr int kTapAreaTop = 440;
constexpr int kTapAreaHeight = kTapAreaTop - static_cast<int>(kScreenBottom);
constexpr float kTapAreaY = kTapAreaTop - kTapAreaHeight / 2.f;
constexpr int kArrowSize = 120;
constexpr float kArrowInset = 110;  // from the screen's side and lower edge to the arrow's centre
constexpr float kArrowAlpha = 0.75f;

struct Controls {
    GameObject *left, *right;
};

GameObject* buildTapArea(GameObject& controls, const char* name, const char* arrow, float side) {
    auto* area = UIFactory::Widget<UIWidget>(controls, name, {side * kLayoutW / 4.f, kTapAreaY, 0},
                                             kLayoutW / 2, kTapAreaHeight, 0);
    area->barTaps = side < 0 ? UIWidget::BarTaps::Left : UIWidget::BarTaps::Right;
    GameObject& object = area->gameObject();
    UIClickListener::Get(object);
    const Vector3 arrowPos{side * (kLayoutW / 4.f - kArrowInset), kScreenBottom + kArrowInset - kTapAreaY, 0};
    SceneLook::Sprite(object, "Arrow", arrow, arrowPos, kArrowSize, kArrowSize, 1)->alpha = kArrowAlpha;
    return &object;
}

// The save notice stands between the two arrows, clear of them.
constexpr int kNoticeWidth = 2 * (kLayoutW / 2 - static_cast<int>(kArrowInset) - kArrowSize / 2 - 10);

Controls buildControls(GameObject& root) {
    GameObject* controls = GameObject::Create("Controls", &root);
    controls->AddComponent<UIPanel>()->depth = kControlsDepth;
    return {buildTapArea(*controls, "LeftButton", "Button_Left", -1),
            buildTapArea(*controls, "RightButton", "Button_Right", 1)};
}

// ---- The HUD along the top: coins at the left, the distance with the best under it in
// the middle, the pause button at the right.
constexpr float kHudY = 572;
constexpr Vector3 kCoinIconPos{-308, kHudY, 0};
constexpr Vector3 kCoinCountPos{-196, kHudY, 0};
constexpr int kCoinCountWidth = 160, kCoinCountSize = 44;
constexpr int kDistanceSize = 72;
constexpr float kBestY = 500;
constexpr int kBestSize = 32, kBestWidth = 200, kBestGap = 8;
constexpr Vector3 kPausePos{300, kHudY, 0};
constexpr int kPauseSize = 96;

struct Hud {
    UILabel *distance, *best, *coinCount;
    GameObject *coinImage, *coinAniParent;
    HUDHandler* coins;
    MessageSubscriberController* coinSubscription;
    Button pause;
};

Hud buildHud(GameObject& root) {
    GameObject* hud = GameObject::Create("HUD", &root);
    hud->AddComponent<UIPanel>()->depth = kHudDepth;
    UILabel* distance =
        SceneLook::Text(*hud, "lbl_LevelCount", "0", {0, kHudY, 0}, kDistanceSize, SceneLook::kLight);
    UILabel* caption = SceneLook::Text(*hud, "BestCaption", "BEST", {-kBestGap - kBestWidth / 2.f, kBestY, 0},
                                       kBestSize, SceneLook::kLight, kBestWidth);
    caption->alignment = TextAlignment::Right;
    // Pinned at its left edge, so that a new best's pulse grows away from the caption.
    UILabel* best = SceneLook::Text(*hud, "lbl_HeightScoreCount", "0", {kBestGap, kBestY, 0}, kBestSize,
                                    SceneLook::kLight, kBestWidth);
    best->alignment = TextAlignment::Left;
    best->pivot = {0, 0.5f};

    UISprite* icon =
        SceneLook::Sprite(*hud, "CoinImage", "Coin_Icon", kCoinIconPos, CourseLayout::kCoinIconSize,
                          CourseLayout::kCoinIconSize, SceneLook::kContentDepth);
    GameObject* anchor = GameObject::Create("CoinAniParent", hud);
    anchor->transform().setLocalPosition(kCoinIconPos);
    UILabel* count = SceneLook::Text(*hud, "lbl_CoinCount", "0", kCoinCountPos, kCoinCountSize,
                                     SceneLook::kLight, kCoinCountWidth);
    count->alignment = TextAlignment::Left;
    GameObject* counter = GameObject::Create("CoinCounter", hud);
    auto* coins = counter->AddComponent<HUDHandler>();
    auto* subscription = counter->AddComponent<MessageSubscriberController>();

    // Clouds, coins and rows pass behind the figures.
    for (UILabel* figure : {distance, caption, best, count}) SceneLook::Outline(*figure);

    Button pause = SceneLook::IconButton(*hud, "PauseButton", "Button_Pause", "", kPausePos, kPauseSize);
    return {distance, best, count, &icon->gameObject(), anchor, coins, subscription, pause};
}

// ---- The first runs' hint: what to do, between the drone and the arrows, with an arrow
// towards each half of the screen. It takes no taps: they reach the tap areas under it.
constexpr float kHintY = -330;
constexpr int kHintSize = 40, kHintWidth = 400, kHintArrowSize = 84;
constexpr float kHintArrowX = 250;

void buildHint(GameObject& root, const Controls& controls, HeroScript& hero) {
    GameObject* hint = GameObject::Create("FirstRunHint", &root);
    hint->AddComponent<UIPanel>()->depth = kHudDepth;
    SceneLook::Outline(*SceneLook::Text(*hint, "lbl_Hint", "Tap left or right", {0, kHintY, 0}, kHintSize,
                                        SceneLook::kLight, kHintWidth));
    SceneLook::Sprite(*hint, "HintLeft", "Button_Left", {-kHintArrowX, kHintY, 0}, kHintArrowSize,
                      kHintArrowSize, SceneLook::kContentDepth);
    SceneLook::Sprite(*hint, "HintRight", "Button_Right", {kHintArrowX, kHintY, 0}, kHintArrowSize,
                      kHintArrowSize, SceneLook::kContentDepth);
    hint->SetActive(false);
    auto* shows = GameObject::Create("FirstRunHintController", &root)->AddComponent<FirstRunHint>();
    shows->m_Hint = hint;
    shows->m_LeftButton = controls.left;
    shows->m_RightButton = controls.right;
    shows->_HeroScript = &hero;
}

// ---- The countdowns, each on an anchor its label rises from: the resume countdown in the
// middle of the screen, the continuation's above the drone's start. Two labels, so that
// a pause during a continuation's countdown cannot let one countdown hide the other's.
constexpr Vector3 kResumeCountDownPos{0, 120, 0};
constexpr Vector3 kReplayCountDownPos{0, -30, 0};
constexpr int kCountDownSize = 84;

struct CountDowns {
    UILabel *resume, *replay;
};

UILabel* buildCountDown(GameObject& panel, const char* anchorName, const char* name, Vector3 position) {
    GameObject* anchor = GameObject::Create(anchorName, &panel);
    anchor->transform().setLocalPosition(position);
    return SceneLook::Text(*anchor, name, "3", {}, kCountDownSize, SceneLook::kLight, 300);
}

CountDowns buildCountDowns(GameObject& root) {
    GameObject* panel = GameObject::Create("CountDowns", &root);
    panel->AddComponent<UIPanel>()->depth = kCountDownDepth;
    return {buildCountDown(*panel, "ResumeCountDown", InGameScene::kResumeCountDown, kResumeCountDownPos),
            buildCountDown(*panel, "ReplayCountDown", InGameScene::kReplayCountDown, kReplayCountDownPos)};
}

// ---- The pause screen.
constexpr int kPauseWidth = 560, kPauseHeight = 480;
constexpr float kPauseLineY = 100;
constexpr Vector3 kResumePos{-120, -50, 0}, kExitPos{120, -50, 0};

struct PauseScreen {
    Screen screen;
    Button resume, exit;
};

PauseScreen buildPauseScreen(GameObject& root) {
    Screen screen = SceneLook::MakePlayScreen(root, InGameScene::kPauseScreen, "Paused", kPauseWidth,
                                              kPauseHeight, kPauseDepth);
    SceneLook::Text(*screen.object, "Line", "The drone waits for you.", {0, kPauseLineY, 0}, 30,
                    SceneLook::kLight);
    return {screen,
            SceneLook::IconButton(*screen.object, "ResumeButton", "Button_Play", "Resume", kResumePos),
            SceneLook::IconButton(*screen.object, "ExitButton", "Button_Home", "Menu", kExitPos)};
}

// ---- The save-me offer. The controller places its two buttons itself, side by side or
// one alone, with the word between them.
constexpr int kSaveMeWidth = 600, kSaveMeHeight = 720;
constexpr float kSaveMeLineY = 190, kSaveMeCountY = 70;
constexpr int kSaveMeCountSize = 110;
constexpr Vector3 kNoThanksPos{0, -280, 0};

struct SaveMeScreen {
    Screen screen;
    UILabel* countDown;
    Button coin, video;
    UILabel* orWord;
    Button noThanks;
};

SaveMeScreen buildSaveMeScreen(GameObject& root) {
    Screen screen = SceneLook::MakePlayScreen(root, InGameScene::kSaveMeScreen, "Save me!", kSaveMeWidth,
                                              kSaveMeHeight, kSaveMeDepth, ScreenActions::kSlideInFrom);
    GameObject& body = *screen.object;
    SceneLook::Text(body, "Line", "Fly on from where you crashed?", {0, kSaveMeLineY, 0}, 30,
                    SceneLook::kLight);
    UILabel* countDown = SceneLook::Text(body, "lbl_SaveMeCountDown", "3", {0, kSaveMeCountY, 0},
                                         kSaveMeCountSize, SceneLook::kAccent, 200);
    return {
        screen,
        countDown,
        SceneLook::IconButton(body, "CoinButton", "Button_Coin", DroneGameOverScript::kCoinPriceText,
                              DroneGameOverScript::kCoinButtonBeside),
        SceneLook::IconButton(body, "WatchVideoButton", "Button_Video", "Watch video",
                              DroneGameOverScript::kVideoButtonBeside),
        SceneLook::Text(body, "lbl_or", "or", DroneGameOverScript::kButtonAlone, 30, SceneLook::kLight, 60),
        SceneLook::PlateButton(body, "NoThanksButton", "", "No thanks", kNoThanksPos)};
}

// ---- The game-over screen: the scores, its main buttons, and under them a row of
// secondary ones.
constexpr int kGameOverWidth = 600, kGameOverHeight = 700;
constexpr float kNewBestY = 233, kScoreY = 180, kHighScoreY = 110;
constexpr Vector3 kPlayAgainPos{-100, -50, 0}, kGameOverMenuPos{120, -50, 0};
constexpr int kPlayAgainSize = 150;
constexpr Vector3 kGameOverRecordsPos{0, -255, 0};

struct GameOverScreen {
    Screen screen;
    UILabel *score, *highScore, *newBest;
    Button play, menu, records;
};

UILabel* newBest(GameObject& body) {
    UILabel* line =
        SceneLook::Text(body, "lbl_NewBest", "New best!", {0, kNewBestY, 0}, 32, SceneLook::kAccent);
    line->gameObject().SetActive(false);
    return line;
}

GameOverScreen buildGameOverScreen(GameObject& root) {
    Screen screen = SceneLook::MakePlayScreen(root, InGameScene::kGameOverScreen, "Game Over", kGameOverWidth,
                                              kGameOverHeight, kGameOverDepth, ScreenActions::kSlideInFrom);
    GameObject& body = *screen.object;
    return {
        screen,
        SceneLook::Text(body, "lbl_CurrentScore", "Your Score : 0", {0, kScoreY, 0}, 40, SceneLook::kLight),
        SceneLook::Text(body, "lbl_HeightScore", "High Score : 0", {0, kHighScoreY, 0}, 34,
                        SceneLook::kAccent),
        newBest(body),
        SceneLook::IconButton(body, "PlayButton", "Button_Play", "Play again", kPlayAgainPos, kPlayAgainSize),
        SceneLook::IconButton(body, "GameOverMenuButton", "Button_Home", "Menu", kGameOverMenuPos, 120,
                              kPlayAgainSize),
        SceneLook::PlateButton(body, "GameOverRecordsButton", "Button_Records", "Records",
                               kGameOverRecordsPos)};
}

// ---- The controllers, on objects of their own that are never hidden: their routines
// end with their objects' activity.
struct Controllers {
    InGameScript* flight;
    DroneGameOverScript* screens;
    SoundManager* sounds;
    RecordsScreen* records = nullptr;
};

Controllers buildControllers(GameObject& root) {
    return {GameObject::Create("InGameScript", &root)->AddComponent<InGameScript>(),
            GameObject::Create("DroneGameOverScript", &root)->AddComponent<DroneGameOverScript>(),
            ManagerTemplates::CreateSoundManager(root)};
}

void wire(const Controllers& c, const Course& course, const Drone& drone, GodModeScript* zone,
          const Controls& controls, const Hud& hud, const CountDowns& countDowns, const PauseScreen& pause,
          const SaveMeScreen& saveMe, const GameOverScreen& gameOver) {
    InGameScript& flight = *c.flight;
    flight.m_Widget = course.playArea;
    flight.m_LeftButton = controls.left;
    flight.m_RightButton = controls.right;
    flight.m_Hero = drone.object;
    flight._HeroScript = drone.script;
    flight._DroneGameOverScript = c.screens;
    flight.m_ParllexaPlatForm = course.course;
    flight._ParallaxBgScript = course.script;
    flight._SoundManager = c.sounds;

    HeroScript& hero = *drone.script;
    hero.godModeScript = zone;
    hero._ParallaxBgScript = course.script;
    hero.m_pfb_Coin = &CourseTemplates::FlyingCoin();
    hero.m_CoinAniParent = hud.coinAniParent;
    hero._InGameScript = c.flight;
    hero.sprite = drone.sprite;
    hero.animation = drone.animation;
    hero.m_BoxCollider = drone.collider;
    hero._SoundManager = c.sounds;
    hero.m_lbl_CountDown = countDowns.replay;

    ParallaxBgScript& world = *course.script;
    world.m_LevelObjectParent = course.levelObjectParent;
    world.m_lbl_LevelCount = hud.distance;
    world.m_lbl_HeightScoreCount = hud.best;
    world.m_tex_TopRepeatBg = course.sky;
    world.m_Widget = course.playArea;
    world.m_pfb_Coin = &CourseTemplates::Coin();
    world.m_pfb_LevelObject = CourseTemplates::Obstacles();
    world.m_pfb_Clouds1 = &CourseTemplates::Cloud1();
    world.m_pfb_Clouds2 = &CourseTemplates::Cloud2();

    hud.coins->m_CoinImage = hud.coinImage;
    hud.coins->m_lbl_CoinCount = hud.coinCount;
    hud.coinSubscription->MessageTypes =
        std::make_shared<std::vector<GameMessageType>>(std::vector{GameMessageType::UPDATE_COIN_COUNT});
    hud.coinSubscription->Handler = hud.coins;

    DroneGameOverScript& screens = *c.screens;
    screens.m_lbl_SaveMeCountDown = saveMe.countDown;
    screens.m_SaveMeScreen = saveMe.screen.object;
    screens.m_WatchVideoButton = saveMe.video.object;
    screens.m_CoinButton = saveMe.coin.object;
    screens.m_lbl_or = &saveMe.orWord->gameObject();
    screens.m_PauseButton = hud.pause.object;
    screens.m_PauseScreen = pause.screen.object;
    screens.m_ResumeButton = pause.resume.object;
    screens.m_ExitButton = pause.exit.object;
    screens._HeroScript = drone.script;
    screens.m_lbl_HeightScore = gameOver.highScore;
    screens.m_lbl_CurrentScore = gameOver.score;
    screens.m_lbl_NewBest = &gameOver.newBest->gameObject();
    screens.m_GameOverScreen = gameOver.screen.object;
    screens.m_PlayButton = gameOver.play.object;
    screens.m_lbl_CountDown = countDowns.resume;
    screens._SoundManager = c.sounds;
    screens.m_NoThanksButton = saveMe.noThanks.object;
    screens.m_lbl_CoinPrice = saveMe.coin.label;
    screens.m_GameOverMenuButton = gameOver.menu.object;
    screens.m_GameOverRecordsButton = gameOver.records.object;
    screens.m_Records = c.records;
}
}  // namespace

void InGameScene::Build() {
    GameObject* root = GameObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    root->AddComponent<UIPanel>();

    Controllers controllers = buildControllers(*root);
    const Course course = buildCourse(*root);
    const Drone drone = buildDrone(*root);
    GodModeScript* zone = buildClearingZone(*root);
    const Controls controls = buildControls(*root);
    const Hud hud = buildHud(*root);
    const CountDowns countDowns = buildCountDowns(*root);
    const PauseScreen pause = buildPauseScreen(*root);
    const SaveMeScreen saveMe = buildSaveMeScreen(*root);
    const GameOverScreen gameOver = buildGameOverScreen(*root);
    controllers.records = RecordsLook::Build(*root, kRecordsDepth, controllers.sounds);
    wire(controllers, course, drone, zone, controls, hud, countDowns, pause, saveMe, gameOver);
    buildHint(*root, controls, *drone.script);
    SceneLook::SaveNotice(*root, kNoticeWidth, /*onMenu=*/false);

    // No focus during a run: the arrows hop then.
    SceneLook::FocusOrder(*pause.screen.object, {pause.resume, pause.exit});
    SceneLook::FocusOrder(*saveMe.screen.object, {saveMe.coin, saveMe.video, saveMe.noThanks});
    SceneLook::FocusOrder(*gameOver.screen.object, {gameOver.play, gameOver.menu, gameOver.records});

    // The controllers show these themselves when their moment comes.
    for (GameObject* hidden : {pause.screen.object, saveMe.screen.object, gameOver.screen.object,
                               &countDowns.resume->gameObject(), &countDowns.replay->gameObject()})
        hidden->SetActive(false);
}
