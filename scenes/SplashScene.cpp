/*
 * Assembles the main menu in one pass: Build makes a root, adds the controller components, then
 * calls a builder per screen, which creates widgets and returns their handles in a small struct.
 * wire copies those handles into DroneSplashScene and the manager templates into GameInitializer,
 * so it has to run after the builders, the records screen's included. No tap is handled here; the
 * code only places, links and orders things. Last come the focus orders and the hiding of four
 * overlays. Positions are layout units around the centre, with y growing upwards.
 */
#include "scenes/SplashScene.h"

#include "audio/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIFocusGroup.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UISpriteAnimation.h"
#include "platform/ui/UITexture.h"
#include "platform/ui/UIViewport.h"
#include "scenes/ManagerTemplates.h"
#include "scenes/RecordsLook.h"
#include "scenes/SceneLook.h"
#include "screens/DroneSplashScene.h"
#include "screens/GameInitializer.h"
#include "screens/RecordsScreen.h"

namespace {
using Button = SceneLook::Button;

// Panel depths: the overlays over the main screen, the privacy notice over them all (the
// back key closes it first too).
constexpr int kSettingsDepth = 10;
// Rate us is reached from the settings, so it needs a greater depth than theirs to lie over them.
constexpr int kRateUsDepth = 11;
constexpr int kMoreGamesDepth = 12;
constexpr int kRecordsDepth = 13;
// A new overlay needs a depth below this one, or it would cover the notice.
constexpr int kPrivacyDepth = 20;

// ---- The sky behind the menu: the title and a drone hovering over it.
constexpr Vector3 kLogoPos{0, 440, 0};
// Centred at y 440, the logo spans 378 to 502, which leaves the tagline at 350 just under it.
constexpr int kLogoWidth = 602, kLogoHeight = 124;
constexpr int kTaglineY = 350;
constexpr Vector3 kDronePos{0, 190, 0};
constexpr int kDroneWidth = 180, kDroneHeight = 120;
// The drone rises from y 190 to 208. With half its height, 60, its top reaches 268, still below
// the tagline.
constexpr float kHoverRange = 18, kHoverSeconds = 1.2f;
constexpr Vector3 kCloud1Pos{-210, 250, 0}, kCloud2Pos{230, 70, 0};

// Depth decides what covers what: the sky at -10, the clouds at -5, the title and drone at 0. The
// clouds therefore stay behind the drone even where they overlap it.
void buildSky(GameObject& root) {
    auto* sky = UIFactory::Widget<UITexture>(root, "Sky", {}, UIViewport::kLayoutWidth,
                                             UIViewport::kLayoutHeight, -10);
    sky->spriteName = "Bg_Tile";
    sky->fillsWindow = true;
    SceneLook::Sprite(root, "Cloud_1", "Cloud_1", kCloud1Pos, 220, 110, -5);
    SceneLook::Sprite(root, "Cloud_2", "Cloud_2", kCloud2Pos, 180, 90, -5);
    SceneLook::Sprite(root, "Logo", "Logo", kLogoPos, kLogoWidth, kLogoHeight, 0);
    SceneLook::Text(root, "Tagline", "Tap left or right to climb", {0, kTaglineY, 0}, 34, SceneLook::kLight);

    UISprite* drone = SceneLook::Sprite(root, "Drone", "Drone_1", kDronePos, kDroneWidth, kDroneHeight, 0);
    // The propellers turn by swapping the sprite's image, while the tween below moves the whole
    // object; the two work on the same drone without touching each other's values.
    auto* propellers = drone->gameObject().AddComponent<UISpriteAnimation>();
    propellers->setNamePrefix("Drone_");
    propellers->framesPerSecond = 12;
    // The target is a full position, not an offset, so it is built from kDronePos. Moving the
    // drone means changing that constant alone.
    TweenPosition* hover =
        TweenPosition::Begin(drone->gameObject(), kHoverSeconds, kDronePos + Vector3{0, kHoverRange, 0});
    // Ping-pong brings the drone back down the way it came: 1.2 seconds up and 1.2 down, 2.4 for a
    // whole hover.
    hover->style = UITweener::Style::PingPong;
    hover->method = UITweener::Method::EaseInOut;
}

// ---- The main screen's buttons, clear of the banner along the bottom 100 units.
constexpr Vector3 kPlayPos{0, -60, 0};
constexpr int kPlaySize = 200;
// Play covers x -100 to 100 and each 120-wide neighbour starts at 170 from the centre, so 70 units
// stay free on both sides.
constexpr Vector3 kDailyPos{-230, -60, 0}, kRecordsPos{230, -60, 0};
constexpr Vector3 kSettingsPos{-220, -370, 0}, kMorePos{0, -370, 0}, kQuitPos{220, -370, 0};
// Between the play button's caption and the row under it, while the platform offers it: the
// button that installs the game as an app (88 high: 44 px on a 360 x 640 phone).
constexpr Vector3 kInstallPos{0, -252, 0};
// Centred at y -252, the button spans -296 to -208. The icon row below has its top at -310, so a
// height or position change has only 14 units to spare there.
constexpr int kInstallWidth = 150, kInstallHeight = 88;
// Along the top: the coin balance at the left, the best score at the right, as in the game.
constexpr float kTopY = 580;
constexpr Vector3 kCoinIconPos{-308, kTopY, 0};
constexpr int kCoinIconSize = 56, kCoinIconGap = 12;
// Text positions are box centres, so this width enters both position formulas below; changing it
// keeps the outer edges where they are.
constexpr int kTopTextSize = 36, kTopTextWidth = 260;  // "BEST 99999"
// The balance starts a gap after the icon; the best score ends where the icon begins.
constexpr Vector3 kCoinCountPos{kCoinIconPos.x + kCoinIconSize / 2.f + kCoinIconGap + kTopTextWidth / 2.f,
                                kTopY, 0};
// Worked out, x is 308 + 28 - 130 = 206, so the box runs from 76 to 336, mirroring the coin icon's
// outer edge at -336. The balance box runs from -268 to -8, and the two do not meet.
constexpr Vector3 kBestPos{-kCoinIconPos.x + kCoinIconSize / 2.f - kTopTextWidth / 2.f, kTopY, 0};
// Handles of the widgets that wire and the focus order need later. The coin icon is not among
// them, since nothing refers to it after it is made.
struct MainScreen {
    Button play, daily, records, settings, more, quit, install;
    UILabel *best, *coins;
};

MainScreen buildMainScreen(GameObject& root) {
    SceneLook::Sprite(root, "CoinImage", "Coin_Icon", kCoinIconPos, kCoinIconSize, kCoinIconSize,
                      SceneLook::kContentDepth);
    UILabel* coins = SceneLook::Text(root, "lbl_CoinCount", "0", kCoinCountPos, kTopTextSize,
                                     SceneLook::kLight, kTopTextWidth);
    // Left alignment fixes the first digit beside the icon; as the number grows it extends to the
    // right instead of spreading both ways.
    coins->alignment = TextAlignment::Left;
    UILabel* best = SceneLook::Text(root, "lbl_BestScore", "BEST 0", kBestPos, kTopTextSize,
                                    SceneLook::kLight, kTopTextWidth);
    // Right alignment holds the last digit at the edge, so a longer score grows towards the
    // middle.
    best->alignment = TextAlignment::Right;
    // The values fill MainScreen in the order its members are declared. Seven of them have the
    // same type, so two swapped lines would still compile and wire the wrong buttons.
    return {SceneLook::IconButton(root, "PlayButton", "Button_Play", "PLAY", kPlayPos, kPlaySize),
            SceneLook::IconButton(root, "DailyButton", "Button_Daily", "Daily", kDailyPos, 120, kPlaySize),
            SceneLook::IconButton(root, "RecordsButton", "Button_Records", "Records", kRecordsPos, 120,
                                  kPlaySize),
            SceneLook::IconButton(root, "SettingsButton", "Button_Settings", "Settings", kSettingsPos, 120),
            SceneLook::IconButton(root, "MoreButton", "Button_More", "More games", kMorePos, 120),
            SceneLook::IconButton(root, "QuitButton", "Button_Quit", "Quit", kQuitPos, 120),
            SceneLook::PlateButton(root, "InstallButton", "", "Install", kInstallPos, kInstallWidth,
                                   kInstallHeight),
            best,
            coins};
}

// ---- The overlays of the main screen: 600 high or less, with their panel and title a little
// above the centre, so that they keep clear of the tagline above and of the icon row below.
constexpr float kOverlayLift = 10;

// Shared start of the four overlays built in this file. The name becomes the one a replay's digest
// looks for, so callers pass the SplashScene constants.
SceneLook::Screen menuOverlay(GameObject& root, const char* name, const char* title, int width, int height,
                              int depth) {
    SceneLook::Screen screen = SceneLook::MakeScreen(root, name, title, width, height, depth);
    // The lift is added to the position MakeScreen chose. A 600-high panel centred at 10 spans
    // -290 to 310, between the icon row's top at -310 and the tagline at 350.
    for (GameObject* lifted : {&screen.panel->gameObject(), &screen.title->gameObject()})
        lifted->transform().setLocalPosition(lifted->transform().localPosition() +
                                             Vector3{0, kOverlayLift, 0});
    return screen;
}

// ---- The privacy notice, shown once on the first start.
constexpr int kPrivacyWidth = 620, kPrivacyHeight = 600;
// The six entries stand at y 140, 94, 48, 2, -44 and -90. An added line would go to -136, closer
// to the OK button at -200.
constexpr int kPrivacyLineSize = 30, kPrivacyLineGap = 46, kPrivacyFirstLineY = 140;
constexpr Vector3 kPrivacyOkPos{0, -200, 0};
constexpr const char* kPrivacyLines[] = {
    "drone-climb keeps your settings,",  "coins and scores on this machine",
    "only, and sends nothing anywhere.", "",
    "The ads are simulated and",         "collect nothing."};

struct PrivacyNotice {
    SceneLook::Screen screen;
    Button ok;
};

// Only the OK button is returned besides the screen, because the text lines never change once
// made.
PrivacyNotice buildPrivacyNotice(GameObject& root) {
    SceneLook::Screen screen = menuOverlay(root, SplashScene::kPrivacyScreen, "Privacy", kPrivacyWidth,
                                           kPrivacyHeight, kPrivacyDepth);
    float y = kPrivacyFirstLineY;
    for (const char* line : kPrivacyLines) {
        // An empty entry makes no label, but the step below still runs, which leaves the blank row
        // at y 2 between the two paragraphs.
        if (*line)
            SceneLook::Text(*screen.object, "Line", line, {0, y, 0}, kPrivacyLineSize, SceneLook::kLight);
        y -= kPrivacyLineGap;
    }
    return {screen, SceneLook::PlateButton(*screen.object, "PrivacyOkButton", "", "OK", kPrivacyOkPos)};
}

// ---- The settings screen: a row per switch with its state at the right, under each its
// volume slider with the percentage at the right, then rating and the way back side by side.
constexpr int kSettingsWidth = 620, kSettingsHeight = 600;
// kStateX serves both the ON/OFF labels and the volume percentages, so they line up in one column.
constexpr float kSwitchX = -70, kStateX = 200;
// Each slider lies 78 under its switch (142 to 64, -22 to -100), and the sound pair repeats the
// music pair 164 lower. Shift a pair together to keep that rhythm.
constexpr float kMusicY = 142, kMusicVolumeY = 64, kSoundY = -22, kSoundVolumeY = -100, kLastRowY = -214;
constexpr float kSliderX = -60, kRateUsX = -135, kSettingsBackX = 135;
// Centred at x -60, the slider runs from -250 to 130 and ends short of the percentage centred at
// 200.
constexpr int kSliderWidth = 380;
constexpr int kStateSize = 44;

// The member order is the order of the braces in buildSettingsScreen: screen, four buttons, two
// state labels, two sliders. Change both together.
struct SettingsScreen {
    SceneLook::Screen screen;
    Button music, fx, rateUs, back;
    UILabel *musicState, *fxState;
    SceneLook::Slider musicVolume, fxVolume;
};

SettingsScreen buildSettingsScreen(GameObject& root) {
    SceneLook::Screen screen = menuOverlay(root, SplashScene::kSettingsScreen, "Settings", kSettingsWidth,
                                           kSettingsHeight, kSettingsDepth);
    GameObject& body = *screen.object;
    // The "ON" is only a starting text; wire hands the label to the menu along with the switch's
    // button. Taking y from the switch's own constant keeps label and button on one row.
    auto state = [&](const char* name, float y) {
        return SceneLook::Text(body, name, "ON", {kStateX, y, 0}, kStateSize, SceneLook::kAccent, 140);
    };
    // The result carries both the slider and a control whose label is the percentage; wire uses
    // each of them, and the focus order takes the control.
    auto volume = [&](const char* name, const char* percentName, float y) {
        return SceneLook::VolumeSlider(body, name, percentName, {kSliderX, y, 0}, kSliderWidth, kStateX);
    };
    return {screen,
            SceneLook::PlateButton(body, "MusicButton", "Button_Music", "Music", {kSwitchX, kMusicY, 0}),
            SceneLook::PlateButton(body, "FXButton", "Button_Sound", "Sound", {kSwitchX, kSoundY, 0}),
            SceneLook::PlateButton(body, "RateUsButton", "Button_Rate", "Rate us", {kRateUsX, kLastRowY, 0}),
            SceneLook::PlateButton(body, "SettingBackButton", "Button_Back", "Back",
                                   {kSettingsBackX, kLastRowY, 0}),
            state("lbl_MusicOnOff", kMusicY),
            state("lbl_SoundFxOnOff", kSoundY),
            volume("MusicVolumeSlider", "lbl_MusicVolume", kMusicVolumeY),
            volume("FXVolumeSlider", "lbl_SoundFxVolume", kSoundVolumeY)};
}

// ---- The rate-us screen, reached from the settings.
constexpr int kRateUsWidth = 620, kRateUsHeight = 600;
// kRateTextY is the middle of a two-line text: the lines stand 24 above and below it, at 134 and
// 86.
constexpr float kRateTextY = 110, kRateMeY = -40, kRateBackY = -170;

struct RateUsScreen {
    SceneLook::Screen screen;
    Button rateMe, back;
};

// The back button here is captioned "Later", but it is an ordinary way out and is wired as the
// screen's back button.
RateUsScreen buildRateUsScreen(GameObject& root) {
    SceneLook::Screen screen =
        menuOverlay(root, SplashScene::kRateUsScreen, "Rate us", kRateUsWidth, kRateUsHeight, kRateUsDepth);
    GameObject& body = *screen.object;
    SceneLook::Text(body, "Line", "Enjoying the climb?", {0, kRateTextY + 24, 0}, 32, SceneLook::kLight);
    SceneLook::Text(body, "Line", "A rating in the store helps a lot.", {0, kRateTextY - 24, 0}, 30,
                    SceneLook::kLight);
    return {screen, SceneLook::PlateButton(body, "RateMeButton", "Button_Rate", "Rate now", {0, kRateMeY, 0}),
            SceneLook::PlateButton(body, "RateusBackButton", "Button_Back", "Later", {0, kRateBackY, 0})};
}

// ---- The more-games screen: the two sister apps.
constexpr int kMoreGamesWidth = 620, kMoreGamesHeight = 600;
// The app buttons are 120 apart and the back button 160 below the second, which sets it off from
// the choices.
constexpr float kCorvaleY = 110, kPellinorY = -10, kMoreBackY = -170;

struct MoreGameScreen {
    SceneLook::Screen screen;
    Button corvale, pellinor, back;
};

MoreGameScreen buildMoreGameScreen(GameObject& root) {
    SceneLook::Screen screen = menuOverlay(root, SplashScene::kMoreGamesScreen, "More games", kMoreGamesWidth,
                                           kMoreGamesHeight, kMoreGamesDepth);
    GameObject& body = *screen.object;
    // Both app buttons share one icon, so the caption is what tells them apart.
    return {screen,
            SceneLook::PlateButton(body, "CorvaleButton", "Button_More", "Corvale", {0, kCorvaleY, 0}),
            SceneLook::PlateButton(body, "PellinorButton", "Button_More", "Pellinor", {0, kPellinorY, 0}),
            SceneLook::PlateButton(body, "MoreAppBackButton", "Button_Back", "Back", {0, kMoreBackY, 0})};
}

// ---- The components. The initializer comes first: its creation step makes the game
// manager that the music player's template then finds.
struct Controllers {
    GameInitializer* initializer;
    DroneSplashScene* menu;
    SoundManager* sounds;
    // Empty until Build has made the records screen, which itself needs the sound manager held
    // here.
    RecordsScreen* records = nullptr;
};

// Each component gets an object of its own under the root. None of their references are set yet;
// wire does that once the widgets exist.
Controllers buildControllers(GameObject& root) {
    auto* initializer = GameObject::Create("GameInitializer", &root)->AddComponent<GameInitializer>();
    auto* menu = GameObject::Create("DroneSplashScene", &root)->AddComponent<DroneSplashScene>();
    return {initializer, menu, ManagerTemplates::CreateSoundManager(root)};
}

// Each struct must be complete by now, since the pointers are copied one by one and later changes
// to the structs would not reach the menu. A new button needs a line here as well as in its
// builder.
void wire(const Controllers& c, const MainScreen& main, const PrivacyNotice& privacy,
          const SettingsScreen& settings, const RateUsScreen& rateUs, const MoreGameScreen& more) {
    GameInitializer& init = *c.initializer;
    // These are templates, passed by address, not managers living in this scene.
    init.m_GameManager = &ManagerTemplates::GameManager();
    init.m_AdsAndroidManager = &ManagerTemplates::AdsAndroidManager();

    DroneSplashScene& menu = *c.menu;
    menu.m_PrivacyContainer = privacy.screen.object;
    menu.m_PrivacyOkButton = privacy.ok.object;
    menu.m_SettingsButton = main.settings.object;
    menu.m_MoreButton = main.more.object;
    menu.m_PlayButton = main.play.object;
    menu.m_SeetingsScreen = settings.screen.object;
    menu.m_MusicButton = settings.music.object;
    menu.m_FXButton = settings.fx.object;
    menu.m_RateUsButton = settings.rateUs.object;
    menu.m_SettingBackButton = settings.back.object;
    menu.m_lbl_MusicOnOff = settings.musicState;
    menu.m_lbl_SoundFxOnOff = settings.fxState;
    menu.m_MusicVolumeSlider = settings.musicVolume.slider;
    menu.m_FXVolumeSlider = settings.fxVolume.slider;
    // The percentage text is the label of the slider's control, not a separate member of
    // SettingsScreen.
    menu.m_lbl_MusicVolume = settings.musicVolume.control.label;
    menu.m_lbl_SoundFxVolume = settings.fxVolume.control.label;
    menu.m_MoreGameScreen = more.screen.object;
    menu.m_CorvaleButton = more.corvale.object;
    menu.m_PellinorButton = more.pellinor.object;
    menu.m_MoreAppBackButton = more.back.object;
    menu.m_RateUsScreen = rateUs.screen.object;
    menu.m_RateMeButton = rateUs.rateMe.object;
    menu.m_RateusBackButton = rateUs.back.object;
    menu._SoundManager = c.sounds;
    // Unlike the sound manager above, which buildControllers created under this scene's root, this
    // is the music player's template.
    menu.m_LoopBGSoundManager = &ManagerTemplates::LoopBGSoundManager();
    menu.m_QuitButton = main.quit.object;
    menu.m_lbl_BestScore = main.best;
    menu.m_lbl_CoinCount = main.coins;
    menu.m_DailyButton = main.daily.object;
    menu.m_RecordsButton = main.records.object;
    // Copied as it stands, so wiring before RecordsLook::Build has run would leave the menu with a
    // null records screen.
    menu.m_Records = c.records;
    // The button is built and wired whether or not the platform offers the installation; its
    // visibility is not decided here.
    menu.m_InstallButton = main.install.object;
}
}  // namespace

void SplashScene::Build() {
    GameObject* root = GameObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    root->AddComponent<UIPanel>();

    // Made before the widgets because the records screen is given the sound manager. The variable
    // is not const, as its records member is filled in below.
    Controllers controllers = buildControllers(*root);
    buildSky(*root);
    const MainScreen main = buildMainScreen(*root);
    // Has to come after buildControllers and before wire. This overlay is not in the list hidden
    // at the end of Build.
    controllers.records = RecordsLook::Build(*root, kRecordsDepth, controllers.sounds);
    const SettingsScreen settings = buildSettingsScreen(*root);
    const RateUsScreen rateUs = buildRateUsScreen(*root);
    const MoreGameScreen more = buildMoreGameScreen(*root);
    const PrivacyNotice privacy = buildPrivacyNotice(*root);
    wire(controllers, main, privacy, settings, rateUs, more);
    SceneLook::SaveNotice(*root, SceneLook::kNoticeWidth, /*onMenu=*/true);

    // The play button first; the arrows go left to the daily run, right to the records; Install
    // (while offered) last.
    SceneLook::FocusOrder(
        *root, {main.daily, main.play, main.records, main.settings, main.more, main.quit, main.install})
        ->first = main.play.object;
    // Each overlay gets a focus order on its own object, apart from the main screen's on the root.
    SceneLook::FocusOrder(*privacy.screen.object, {privacy.ok});
    // Follows the layout from top to bottom, each switch directly before its volume, then the last
    // row from left to right. Moving a row means changing this list too.
    SceneLook::FocusOrder(*settings.screen.object,
                          {settings.music, settings.musicVolume.control, settings.fx,
                           settings.fxVolume.control, settings.rateUs, settings.back});
    SceneLook::FocusOrder(*rateUs.screen.object, {rateUs.rateMe, rateUs.back});
    SceneLook::FocusOrder(*more.screen.object, {more.corvale, more.pellinor, more.back});

    // The menu shows the privacy notice itself when it is due and hides the settings; the
    // other overlays start hidden.
    for (GameObject* overlay :
         {privacy.screen.object, settings.screen.object, rateUs.screen.object, more.screen.object})
        overlay->SetActive(false);
}
