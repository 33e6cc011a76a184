/*
 * Runs the main menu. Awake makes sure the music player exists, Start wires the taps and sliders
 * and sets the first state, and Update follows the install offer and the back key. The switches
 * and sliders write to Settings as they are used, and their labels are redrawn from the new state,
 * so what is stored and what is shown keep in step. The settings and rate-us screens are objects
 * shown and hidden within this scene; only the play and daily buttons load another one.
 */
#include "screens/DroneSplashScene.h"

#include <cmath>

#include "ads/AdController.h"
#include "audio/Loop_BG_Sound_Manager.h"
#include "audio/SoundManager.h"
#include "game/DailyCourse.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Template.h"
#include "platform/dialog/AlertDialog.h"
#include "platform/system/Application.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISprite.h"
#include "screens/RecordsScreen.h"
#include "screens/SceneNames.h"
#include "screens/ScreenActions.h"
#include "storage/Constants.h"
#include "storage/Settings.h"

namespace {
// The menu's own level, given to the player in Start. The percentage the user picks is held apart
// from it, in Settings.
constexpr float kMenuMusicVolume = 0.7f;
// The start count at which the interstitial is tried, matched exactly and not used as a minimum.
constexpr int kStartUpInterstitialCount = 2;

constexpr Color kOnColor{0.56f, 0.86f, 0.45f, 1};
constexpr Color kOffColor{0.6f, 0.62f, 0.7f, 1};
constexpr Color kOffIcon{0.45f, 0.47f, 0.55f, 1};

// A switch's state in its label ("ON" or "OFF", green or grey) and its button's icon (full
// colour or greyed).
void showSwitch(UILabel& label, GameObject& button, bool on) {
    label.text = on ? "ON" : "OFF";
    label.color = on ? kOnColor : kOffColor;
    // Only direct children are tinted, and a child without a sprite is skipped. The default
    // Color{} takes the grey off again.
    for (size_t i = 0; i < button.childCount(); ++i)
        if (auto* icon = button.child(i)->GetComponent<UISprite>()) icon->color = on ? Color{} : kOffIcon;
}

// A volume in percent on its slider and in its label.
void showVolume(UISlider& slider, UILabel& label, std::int32_t percent) {
    // The slider works in fractions of kFullVolume, while the label and Settings hold whole
    // percents; percentOf converts the other way.
    slider.setValue(static_cast<float>(percent) / Settings::kFullVolume);
    label.text = std::to_string(percent) + " %";
}

// A switch's volume greyed while the switch is off, as the switch is; `onColor` is the
// percentage's colour while it is on.
void showVolumeLive(UISlider& slider, UILabel& label, Color onColor, bool on) {
    // No volume is stored here, so the percentage chosen earlier is still there when the switch
    // goes on again.
    slider.greyed = !on;
    label.color = on ? onColor : kOffColor;
}

// Rounds to the nearest percent, because a float product can land just below a whole number:
// 28.999998 gives 29, where a plain cast would cut it to 28.
std::int32_t percentOf(float value) {
    return static_cast<std::int32_t>(std::lround(value * Settings::kFullVolume));
}
}  // namespace

void DroneSplashScene::Awake() {
    // The name is both the test and the mark. The new object must be given it here, or the next
    // entry to the menu would not find the player and would create a second one.
    if (!GameObject::Find("LoopBGSoundManager") && m_LoopBGSoundManager) {
        GameObject* player = m_LoopBGSoundManager->Instantiate(Vector3::zero(), Quaternion::identity());
        player->setName("LoopBGSoundManager");
    }
}

void DroneSplashScene::Start() {
    ScreenActions::AddTapHandler(m_PrivacyOkButton, *this, &DroneSplashScene::PrivacyOkButtonOnTap);
    Settings& settings = Settings::get();
    // True means that the notice has already come up, so it stays hidden; it is not a request to
    // show it.
    if (settings.isShowPrivacyPopup()) {
        ScreenActions::Hide(m_PrivacyContainer);
    } else {
        // Counted as shown when it comes up, so a run ended before OK does not show it again.
        ScreenActions::Show(m_PrivacyContainer);
        settings.isShowPrivacyPopup(true);
    }
    ScreenActions::Hide(m_SeetingsScreen);

    ScreenActions::AddTapHandler(m_PlayButton, *this, &DroneSplashScene::PlayButtonOnTap);
    ScreenActions::AddTapHandler(m_SettingsButton, *this, &DroneSplashScene::SettingsButtonOnTap);
    ScreenActions::AddTapHandler(m_MusicButton, *this, &DroneSplashScene::MusicButtonOnTap);
    ScreenActions::AddTapHandler(m_FXButton, *this, &DroneSplashScene::FXButtonOnTap);
    // Both sliders share one handler, since it only plays the tap sound; their values arrive
    // through onChange below.
    for (const Ref<UISlider>* slider : {&m_MusicVolumeSlider, &m_FXVolumeSlider})
        ScreenActions::AddTapHandler(&(*slider)->gameObject(), *this, &DroneSplashScene::VolumeSliderOnTap);
    // Read before ShowSettings can grey the label, or the grey would be taken for the normal
    // colour. The effects percentage uses this colour too.
    volumeTextColor = m_lbl_MusicVolume->color;
    // The reference is tested when the slider moves, so a call with no component behind it does
    // nothing.
    m_MusicVolumeSlider->onChange = [self = Ref<DroneSplashScene>(this)](float value) {
        if (self) self->MusicVolumeChanged(value);
    };
    m_FXVolumeSlider->onChange = [self = Ref<DroneSplashScene>(this)](float value) {
        if (self) self->FXVolumeChanged(value);
    };
    ScreenActions::AddTapHandler(m_RateUsButton, *this, &DroneSplashScene::RateUsButtonOnTap);
    ScreenActions::AddTapHandler(m_SettingBackButton, *this, &DroneSplashScene::SettingBackButtonOnTap);
    ScreenActions::AddTapHandler(m_MoreButton, *this, &DroneSplashScene::MoreButtonOnTap);
    ScreenActions::AddTapHandler(m_CorvaleButton, *this, &DroneSplashScene::CorvaleButtonOnTap);
    ScreenActions::AddTapHandler(m_PellinorButton, *this, &DroneSplashScene::PellinorButtonOnTap);
    ScreenActions::AddTapHandler(m_MoreAppBackButton, *this, &DroneSplashScene::MoreAppBackButtonOnTap);
    ScreenActions::AddTapHandler(m_RateMeButton, *this, &DroneSplashScene::RateMeButtonOnTap);
    ScreenActions::AddTapHandler(m_RateusBackButton, *this, &DroneSplashScene::RateusBackButtonOnTap);
    ScreenActions::AddTapHandler(m_QuitButton, *this, &DroneSplashScene::QuitButtonOnTap);
    ScreenActions::AddTapHandler(m_DailyButton, *this, &DroneSplashScene::DailyButtonOnTap);
    ScreenActions::AddTapHandler(m_RecordsButton, *this, &DroneSplashScene::RecordsButtonOnTap);
    ScreenActions::AddTapHandler(m_InstallButton, *this, &DroneSplashScene::InstallButtonOnTap);
    m_InstallButton->SetActive(Application::InstallOffered());
    m_lbl_BestScore->text = "BEST " + std::to_string(settings.iBestScore());
    m_lbl_CoinCount->text = std::to_string(settings.iCoin());

    loop_BG_Sound_Manager = ScreenActions::FindMusicPlayer();
    if (loop_BG_Sound_Manager && settings.isMusicOn())
        loop_BG_Sound_Manager->PlayAudio(Loop_BG_Sound_Manager::BG_SOUND);
    // Set even while the music is off, because MusicButtonOnTap later starts playback without
    // setting the menu's level.
    if (loop_BG_Sound_Manager) loop_BG_Sound_Manager->SetVolume(kMenuMusicVolume);
    AdController::Instance->ShowBannerAd();
    ShowStartUpIntertitialAd();
}

void DroneSplashScene::ShowStartUpIntertitialAd() {
    Settings& settings = Settings::get();
    // The count rises at every menu start, with or without an ad. Starting from 0, the first two
    // starts show none and the third tries; if no ad is loaded then, the count still moves on to 3
    // and this test no longer matches.
    if (settings.iShowStatrUpIntAdCount == kStartUpInterstitialCount &&
        AdController::Instance->IsInterstitialAdLoad())
        AdController::Instance->ShowInterstitialAd();
    settings.iShowStatrUpIntAdCount += 1;
}

void DroneSplashScene::Update() {
    // The browser makes its offer when it likes, and takes it back once installed.
    const bool offered = Application::InstallOffered();
    // Compared first, so the button is switched only when the offer changes and not on every
    // frame.
    if (m_InstallButton->activeSelf() != offered) m_InstallButton->SetActive(offered);
    if (!Input::GetKeyDown(KeyCode::Escape)) return;
    // Records gets the key first and returns true when it has used it, either to leave Stats or to
    // close itself.
    if (m_Records->Back()) return;
    // One press closes one screen, the first in this order that is shown. The quit question comes
    // up only when none of them is.
    for (const Ref<GameObject>* screen :
         {&m_PrivacyContainer, &m_SeetingsScreen, &m_RateUsScreen, &m_MoreGameScreen}) {
        if (ScreenActions::IsShown(*screen)) {
            ScreenActions::Hide(*screen);
            return;
        }
    }
    ShowQuitDialog();
}

void DroneSplashScene::ShowQuitDialog() {
    // The handler captures nothing, so it does not depend on this component when the answer comes.
    // It tells the answers apart by the button's label, so its "Yes" must match the one passed to
    // Show below.
    if (!quitHandler)
        quitHandler = [](const std::string& label) {
            if (label.find("Yes") != std::string::npos) Application::Quit();
        };
    AlertDialog::current().Show("Quit", "Do you want to quit the game?", "Yes", "No", quitHandler, this);
}

void DroneSplashScene::QuitButtonOnTap(GameObject*) {
    _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    ShowQuitDialog();
}

void DroneSplashScene::InstallButtonOnTap(GameObject*) {
    _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    Application::Install();
}

void DroneSplashScene::PrivacyOkButtonOnTap(GameObject*) {
    ScreenActions::Hide(m_PrivacyContainer);
}

void DroneSplashScene::SettingsButtonOnTap(GameObject*) {
    _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    ShowSettings();
}

void DroneSplashScene::ShowSettings() {
    // The switches, sliders and percentages are filled in from Settings at each opening, which is
    // why Start does not set them.
    ScreenActions::Show(m_SeetingsScreen);
    showMusicSwitch(Settings::get().isMusicOn());
    showFXSwitch(Settings::get().isSoundFX());
    showVolume(*m_MusicVolumeSlider, *m_lbl_MusicVolume, Settings::get().iMusicVolume());
    showVolume(*m_FXVolumeSlider, *m_lbl_SoundFxVolume, Settings::get().iSoundFXVolume());
}

void DroneSplashScene::showMusicSwitch(bool on) {
    showSwitch(*m_lbl_MusicOnOff, *m_MusicButton, on);
    showVolumeLive(*m_MusicVolumeSlider, *m_lbl_MusicVolume, volumeTextColor, on);
}

void DroneSplashScene::showFXSwitch(bool on) {
    showSwitch(*m_lbl_SoundFxOnOff, *m_FXButton, on);
    showVolumeLive(*m_FXVolumeSlider, *m_lbl_SoundFxVolume, volumeTextColor, on);
}

void DroneSplashScene::MusicButtonOnTap(GameObject*) {
    _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    Settings& settings = Settings::get();
    // The new state is stored first, then the display and the player follow it. Turning the music
    // on looks for the player again in case Start found none.
    const bool on = !settings.isMusicOn();
    settings.isMusicOn(on);
    showMusicSwitch(on);
    if (!on) {
        if (loop_BG_Sound_Manager) loop_BG_Sound_Manager->StopAudio();
        return;
    }
    if (!loop_BG_Sound_Manager) loop_BG_Sound_Manager = ScreenActions::FindMusicPlayer();
    if (loop_BG_Sound_Manager) loop_BG_Sound_Manager->PlayAudio(Loop_BG_Sound_Manager::BG_SOUND);
}

void DroneSplashScene::FXButtonOnTap(GameObject*) {
    // Asked for before the setting flips, so the request is made under the old state of the
    // switch.
    _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    Settings& settings = Settings::get();
    const bool on = !settings.isSoundFX();
    settings.isSoundFX(on);
    showFXSwitch(on);
}

void DroneSplashScene::VolumeSliderOnTap(GameObject*) {
    _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
}

void DroneSplashScene::MusicVolumeChanged(float value) {
    Settings::get().iMusicVolume(percentOf(value));
    // Read back after storing, so the slider and the label show the percentage that Settings holds
    // and not the raw position of the drag.
    showVolume(*m_MusicVolumeSlider, *m_lbl_MusicVolume, Settings::get().iMusicVolume());
    if (!loop_BG_Sound_Manager) loop_BG_Sound_Manager = ScreenActions::FindMusicPlayer();
    // No value is passed here, so the new percentage has to be in Settings before this call.
    if (loop_BG_Sound_Manager) loop_BG_Sound_Manager->ApplyPlayerVolume();
}

// Unlike the music, no player is told of the change; storing the percentage is all that happens
// besides the redraw.
void DroneSplashScene::FXVolumeChanged(float value) {
    Settings::get().iSoundFXVolume(percentOf(value));
    showVolume(*m_FXVolumeSlider, *m_lbl_SoundFxVolume, Settings::get().iSoundFXVolume());
}

void DroneSplashScene::RateUsButtonOnTap(GameObject*) {
    _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    // Closed before the rate-us screen opens, so that one back press is enough to leave it.
    ScreenActions::Hide(m_SeetingsScreen);
    ScreenActions::Show(m_RateUsScreen);
}

void DroneSplashScene::SettingBackButtonOnTap(GameObject*) {
    _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    ScreenActions::Hide(m_SeetingsScreen);
}

void DroneSplashScene::MoreButtonOnTap(GameObject*) {
    _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    Application::OpenURL(Constants::MORE_APP_URL);
}

void DroneSplashScene::CorvaleButtonOnTap(GameObject*) {
    _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    Application::OpenURL(Constants::CORVALE_APP_URL);
}

void DroneSplashScene::PellinorButtonOnTap(GameObject*) {
    _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    Application::OpenURL(Constants::PELLINOR_APP_URL);
}

void DroneSplashScene::MoreAppBackButtonOnTap(GameObject*) {
    _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    ScreenActions::Hide(m_MoreGameScreen);
}

void DroneSplashScene::RateMeButtonOnTap(GameObject*) {
    _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    // Closed before the link opens, so the plain menu is what the player comes back to.
    ScreenActions::Hide(m_RateUsScreen);
    Application::OpenURL(Constants::RATE_US_URL);
}

void DroneSplashScene::RateusBackButtonOnTap(GameObject*) {
    _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    ScreenActions::Hide(m_RateUsScreen);
    // Back where the rate-us screen was opened from.
    ShowSettings();
}

void DroneSplashScene::PlayButtonOnTap(GameObject*) {
    _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    Settings::get().isSetAsideNoticeSeen = true;
    SceneManager::LoadScene(SceneNames::kGame);
}

void DroneSplashScene::DailyButtonOnTap(GameObject* go) {
    // The course must be chosen before the game scene is loaded. PlayButtonOnTap does the rest,
    // including the tap sound, so none is played here.
    DailyCourse::PlayNext(CourseDate::Today());
    PlayButtonOnTap(go);
}

void DroneSplashScene::RecordsButtonOnTap(GameObject*) {
    _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    // While that screen is open, Update offers it the back key before the menu's own screens.
    m_Records->Open();
}
