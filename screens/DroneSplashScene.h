#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class GameObject;
class Loop_BG_Sound_Manager;
class RecordsScreen;
class SoundManager;
class Template;
class UILabel;
class UISlider;

// The main menu scene's component: the one-time privacy notice, the persistent music
// player and the menu music, the banner and the start-up interstitial, the settings,
// rate-us and more-games screens, the store links, the play button, the daily course's
// button, the Records screen (screens/RecordsScreen), the best score and the coin balance,
// and the back key (closing Stats, then Records, then the topmost other screen, or asking
// whether to quit, as the quit button does). The switches show their state in colour as well as in words, and
// "Later" on the rate-us screen goes back to the settings, where it was opened from. Under
// each switch a slider sets the player's volume of the music or the effects, stored as it
// moves and heard at once.
class DroneSplashScene : public Component {
public:
    // Scene-wired, in this order.
    Ref<GameObject> m_PrivacyContainer;
    Ref<GameObject> m_PrivacyOkButton;
    Ref<GameObject> m_SettingsButton;
    Ref<GameObject> m_MoreButton;
    Ref<GameObject> m_PlayButton;
    Ref<GameObject> m_SeetingsScreen;
    Ref<GameObject> m_MusicButton;
    Ref<GameObject> m_FXButton;
    Ref<GameObject> m_RateUsButton;
    Ref<GameObject> m_SettingBackButton;
    Ref<UILabel> m_lbl_MusicOnOff;
    Ref<UILabel> m_lbl_SoundFxOnOff;
    // The player's volumes (Settings::iMusicVolume, iSoundFXVolume) and their percentages.
    Ref<UISlider> m_MusicVolumeSlider;
    Ref<UISlider> m_FXVolumeSlider;
    Ref<UILabel> m_lbl_MusicVolume;
    Ref<UILabel> m_lbl_SoundFxVolume;
    Ref<GameObject> m_MoreGameScreen;
    Ref<GameObject> m_CorvaleButton;
    Ref<GameObject> m_PellinorButton;
    Ref<GameObject> m_MoreAppBackButton;
    Ref<GameObject> m_RateUsScreen;
    Ref<GameObject> m_RateMeButton;
    Ref<GameObject> m_RateusBackButton;
    Ref<SoundManager> _SoundManager;
    Ref<Loop_BG_Sound_Manager> loop_BG_Sound_Manager;  // looked up when the menu starts
    const Template* m_LoopBGSoundManager = nullptr;    // the persistent music player's template
    // Besides: the button that asks whether to quit, and the best score and the coin
    // balance along the top of the menu.
    Ref<GameObject> m_QuitButton;
    Ref<UILabel> m_lbl_BestScore;
    Ref<UILabel> m_lbl_CoinCount;
    // Beside the play button: the daily course's run, and the Records screen.
    Ref<GameObject> m_DailyButton;
    Ref<GameObject> m_RecordsButton;
    Ref<RecordsScreen> m_Records;
    // The button that installs the game as an app, shown only while the platform offers it
    // (Application::InstallOffered: a browser page's install prompt).
    Ref<GameObject> m_InstallButton;

    void Awake() override;
    void Start() override;
    void Update() override;

    void ShowStartUpIntertitialAd();

    void PrivacyOkButtonOnTap(GameObject* go);
    void SettingsButtonOnTap(GameObject* go);
    void MusicButtonOnTap(GameObject* go);
    void FXButtonOnTap(GameObject* go);
    void VolumeSliderOnTap(GameObject* go);  // a tap on either slider, or a key's step
    void MusicVolumeChanged(float value);
    void FXVolumeChanged(float value);
    void RateUsButtonOnTap(GameObject* go);
    void SettingBackButtonOnTap(GameObject* go);
    void MoreButtonOnTap(GameObject* go);
    void CorvaleButtonOnTap(GameObject* go);
    void PellinorButtonOnTap(GameObject* go);
    void MoreAppBackButtonOnTap(GameObject* go);
    void RateMeButtonOnTap(GameObject* go);
    void RateusBackButtonOnTap(GameObject* go);
    void PlayButtonOnTap(GameObject* go);
    void QuitButtonOnTap(GameObject* go);
    void DailyButtonOnTap(GameObject* go);
    void RecordsButtonOnTap(GameObject* go);
    void InstallButtonOnTap(GameObject* go);

private:
    // "Do you want to quit the game?"
    void ShowQuitDialog();
    // The settings screen with the switches' states.
    void ShowSettings();
    // A switch's state on its button and its volume (greyed while off).
    void showMusicSwitch(bool on);
    void showFXSwitch(bool on);
    // The quit dialog's handler, made once and reused.
    std::function<void(const std::string&)> quitHandler;
    // The volumes' percentages while their switches are on.
    Color volumeTextColor;
};
