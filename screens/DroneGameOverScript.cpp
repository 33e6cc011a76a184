#include "screens/DroneGameOverScript.h"

#include <exception>

#include "ads/AdController.h"
#include "audio/Loop_BG_Sound_Manager.h"
#include "audio/SoundManager.h"
#include "game/HeroScript.h"
#include "game/ParallaxBgScript.h"
#include "messaging/MessageBus.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/system/PlatformLog.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "screens/RecordsScreen.h"
#include "screens/RunRecording.h"
#include "screens/SceneNames.h"
#include "screens/ScreenActions.h"
#include "storage/SaturatingCount.h"
#include "storage/Settings.h"
#include "ui/CountdownStep.h"
#include "util/UtilCore.h"

namespace {
constexpr int kOfferScore = 400;  // an offer needs a score above this
constexpr float kNoOfferDelay = 1;
constexpr float kOfferDelay = 1.1f;
constexpr float kOfferCountdownDelay = 0.7f;
constexpr float kOfferStep = 1;
constexpr int kOfferCountdownFrom = 3;  // the offer's label counts down from it, one a kOfferStep
constexpr float kOfferLength = 4;
constexpr float kContinuationDelay = 0.5f;
constexpr float kGameOverMusicVolume = 0.7f;
constexpr int kGameOverInterstitialCount = 5;

// Without an ad controller (the scene started on its own) there is no video to offer.
bool rewardedAdLoaded(AdController* ads) {
    return ads && ads->isRewardedAdLoad();
}
}  // namespace

void DroneGameOverScript::Start() {
    ScreenActions::AddTapHandler(m_PlayButton, *this, &DroneGameOverScript::PlayButtonOnTap);
    ScreenActions::AddTapHandler(m_PauseButton, *this, &DroneGameOverScript::PauseButtonOnTap);
    ScreenActions::AddTapHandler(m_ResumeButton, *this, &DroneGameOverScript::ResumeButtonOnTap);
    ScreenActions::AddTapHandler(m_ExitButton, *this, &DroneGameOverScript::ExitButtonOnTap);
    ScreenActions::AddTapHandler(m_WatchVideoButton, *this, &DroneGameOverScript::WatchVideoButtonOnTap);
    ScreenActions::AddTapHandler(m_CoinButton, *this, &DroneGameOverScript::CoinButtonOnTap);
    ScreenActions::AddTapHandler(m_NoThanksButton, *this, &DroneGameOverScript::NoThanksButtonOnTap);
    ScreenActions::AddTapHandler(m_GameOverMenuButton, *this, &DroneGameOverScript::ExitButtonOnTap);
    ScreenActions::AddTapHandler(m_GameOverRecordsButton, *this, &DroneGameOverScript::RecordsButtonOnTap);
    // Started without the menu before it, the scene has no music player.
    loop_BG_Sound_Manager = ScreenActions::FindMusicPlayer();
}

void DroneGameOverScript::Update() {
    // The Records screen, over game over, takes the back key first.
    if (Input::GetKeyDown(KeyCode::Escape) && !m_Records->Back()) {
        if (ScreenActions::IsShown(m_SaveMeScreen))
            ShowGameOverScreen();
        else if (ScreenActions::IsShown(m_GameOverScreen))
            PlayButtonOnTap();
        else if (ScreenActions::IsShown(m_PauseScreen))
            ResumeButtonOnTap(nullptr);
        else
            PauseButtonOnTap(nullptr);
    }
    CrashWatch();
}

bool DroneGameOverScript::PauseScreenShows() const {
    return m_PauseScreen->activeInHierarchy();
}

AdController* DroneGameOverScript::Ads() {
    return AdController::Instance.get();
}

// ---- Pause side ----

void DroneGameOverScript::PauseButtonOnTap(GameObject*) {
    if (_HeroScript->isDeath || ScreenActions::IsShown(m_PauseScreen)) return;
    _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    // A pause during the resume countdown ends that countdown: it would otherwise set the
    // time scale back to 1 behind the pause screen. The next resume counts down afresh.
    if (bTapOnResume) {
        StopRoutine(countDownRoutine_);
        bTapOnResume = false;
        m_lbl_CountDown->gameObject().SetActive(false);
    }
    Time::setTimeScale(kPausedTimeScale);
    ScreenActions::Show(m_PauseScreen);
    Settings::get().retrySaving();
    RunRecording::Retry();
}

void DroneGameOverScript::ResumeButtonOnTap(GameObject*) {
    _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    bTapOnResume = true;
    Time::setTimeScale(kCountdownTimeScale);
    countDownRoutine_ = StartRoutine(ShowCountDown());
    m_lbl_CountDown->gameObject().SetActive(true);
    ScreenActions::Hide(m_PauseScreen);
}

Routine DroneGameOverScript::ShowCountDown() {
    const float fDelay = 0.5f;
    const Vector3 fromPos{0, 0, 0}, toPos{0, 100, 1}, scale{0.5f, 0.5f, 1};
    m_lbl_CountDown->gameObject().SetActive(true);
    for (const char* count : CountdownStep::kTexts) {
        UpdateText(count, fromPos, toPos, scale, fDelay);
        co_await WaitForSecondsRealtime(fDelay);
    }
    GameResume();
}

void DroneGameOverScript::UpdateText(std::string count, Vector3 fromPos, Vector3 toPos, Vector3 scale,
                                     float fDelay) {
    CountdownStep::Show(*m_lbl_CountDown, std::move(count), fromPos, toPos, scale, fDelay);
}

void DroneGameOverScript::GameResume() {
    bTapOnResume = false;
    countDownRoutine_ = {};
    m_lbl_CountDown->gameObject().SetActive(false);
    Time::setTimeScale(1);
}

void DroneGameOverScript::ExitButtonOnTap(GameObject*) {
    _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    RunRecording::Record(course(), true);
    Time::setTimeScale(1);
    SceneManager::LoadScene(SceneNames::kMenu);
}

// ---- Crash side ----

void DroneGameOverScript::CrashWatch() {
    if (!_HeroScript->isDeath || isShowGameOverScreen) return;
    isShowGameOverScreen = true;
    Settings& settings = Settings::get();
    if ((rewardedAdLoaded(Ads()) || settings.iCoin() >= kContinuationPrice) &&
        settings.iCurrentScore() > kOfferScore)
        saveMeRoutine_ = StartRoutine(ShowSaveMeScreen());
    else
        Invoke("ShowGameOverScreen", kNoOfferDelay, &DroneGameOverScript::ShowGameOverScreen);
}

Routine DroneGameOverScript::ShowSaveMeScreen() {
    co_await WaitForSeconds(kOfferDelay);
    ScreenActions::Show(m_SaveMeScreen);
    m_lbl_SaveMeCountDown->text = std::to_string(kOfferCountdownFrom);

    const bool video = rewardedAdLoaded(Ads());
    const bool coins = Settings::get().iCoin() >= kContinuationPrice;
    ShowCoinButton(coins);
    if (coins && !video) {
        ScreenActions::Show(m_CoinButton);
        ScreenActions::MoveTo(*m_CoinButton, kButtonAlone, 0);
        ScreenActions::Hide(m_WatchVideoButton);
        ScreenActions::Hide(m_lbl_or);
    } else {
        // Too few coins: the coin button stays, greyed, so the player sees what a
        // continuation costs. The video button shows even when the video is no longer
        // loaded: its tap then leads to game over.
        ScreenActions::Show(m_CoinButton);
        ScreenActions::Show(m_WatchVideoButton);
        ScreenActions::Show(m_lbl_or);
        ScreenActions::MoveTo(*m_CoinButton, kCoinButtonBeside, 0);
        ScreenActions::MoveTo(*m_WatchVideoButton, kVideoButtonBeside, 0);
    }
    ScreenActions::SlideIn(*m_SaveMeScreen);

    co_await WaitForSeconds(kOfferCountdownDelay);
    saveMeRoutine_ = {};
    m_lbl_SaveMeCountDown->text = std::to_string(kOfferCountdownFrom);
    Invoke("UpdateSaveMeCountDownText", kOfferStep, &DroneGameOverScript::UpdateSaveMeCountDownText);
    Invoke("ShowGameOverScreen", kOfferLength, &DroneGameOverScript::ShowGameOverScreen);
}

void DroneGameOverScript::ShowCoinButton(bool affordable) {
    constexpr Color kGreyed{0.45f, 0.47f, 0.55f, 1};
    UIClickListener::Get(*m_CoinButton).setEnabled(affordable);
    if (auto* face = m_CoinButton->GetComponent<UISprite>()) face->color = affordable ? Color{} : kGreyed;
    m_lbl_CoinPrice->text = affordable ? kCoinPriceText : kCoinsNeededText;
}

void DroneGameOverScript::UpdateSaveMeCountDownText() {
    CancelInvoke("UpdateSaveMeCountDownText");
    const int n = std::stoi(m_lbl_SaveMeCountDown->text);
    if (n - 1 < 0) return;
    m_lbl_SaveMeCountDown->text = std::to_string(n - 1);
    Invoke("UpdateSaveMeCountDownText", kOfferStep, &DroneGameOverScript::UpdateSaveMeCountDownText);
}

void DroneGameOverScript::LeaveSaveMeOffer() {
    // The offer may be left (back key, a payment) before its routine has scheduled the
    // countdown and the game-over call; neither may come after that.
    StopRoutine(saveMeRoutine_);
    saveMeRoutine_ = {};
    CancelInvoke("UpdateSaveMeCountDownText");
    ScreenActions::Hide(m_SaveMeScreen);
}

void DroneGameOverScript::ShowGameOverScreen() {
    CancelInvoke("ShowGameOverScreen");
    LeaveSaveMeOffer();
    ScreenActions::SlideIn(*m_GameOverScreen);
    if (loop_BG_Sound_Manager) loop_BG_Sound_Manager->SetVolume(kGameOverMusicVolume);
    Settings& settings = Settings::get();
    if (AdController* ads = Ads(); ads && ads->IsInterstitialAdLoad()) {
        if (settings.iShowGameOverIntAdCount == kGameOverInterstitialCount) ads->ShowInterstitialAd();
    }
    settings.iShowGameOverIntAdCount += 1;
    ScreenActions::Show(m_GameOverScreen);
    m_lbl_HeightScore->text = "High Score : " + std::to_string(settings.iBestScore());
    m_lbl_CurrentScore->text = "Your Score : " + std::to_string(settings.iCurrentScore());
    const bool newBest = course().passedStartingBest();
    m_lbl_NewBest->SetActive(newBest);
    if (newBest) _SoundManager->PlayAudio(SoundManager::NEW_BEST_SOUND);
    RunRecording::Record(course(), false);
}

void DroneGameOverScript::OnApplicationQuit() {
    RunRecording::Record(course(), true);
}

ParallaxBgScript& DroneGameOverScript::course() {
    return *_HeroScript->_ParallaxBgScript;
}

void DroneGameOverScript::CoinButtonOnTap(GameObject*) {
    LeaveSaveMeOffer();
    CancelInvoke("ShowGameOverScreen");
    {
        // The payment, the coin display's coin back and the continuation are stored together.
        Settings& settings = Settings::get();
        const auto together = settings.commitTogether();
        settings.iCoin(SaturatingCount::Add(settings.iCoin(), -kContinuationPrice));
        RunTally& tally = course().runTally();
        tally.coinsSpent += kContinuationPrice;
        tally.continuationsByCoins += 1;
        GameMessage message;
        message.Type = GameMessageType::UPDATE_COIN_COUNT;
        MessageBus::Instance().SendMessage(message);
        settings.isRePlayActive(true);
    }
    PlayButtonOnTap();
}

void DroneGameOverScript::NoThanksButtonOnTap(GameObject*) {
    _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    ShowGameOverScreen();
}

void DroneGameOverScript::WatchVideoButtonOnTap(GameObject*) {
    LeaveSaveMeOffer();
    CancelInvoke("ShowGameOverScreen");
    AdController* ads = Ads();
    if (!rewardedAdLoaded(ads)) {
        ShowGameOverScreen();
        return;
    }
    // The video may close after this scene is gone: the result then reaches no one.
    ads->ShowRewardedAd([self = Ref<DroneGameOverScript>(this)](bool status) {
        if (DroneGameOverScript* controller = self.get()) controller->HandleRewardedVideoResult(status);
    });
}

void DroneGameOverScript::HandleRewardedVideoResult(bool status) {
    if (!status) {
        ShowGameOverScreen();
        return;
    }
    Util::Log("isRePlayActive 1");
    course().runTally().continuationsByVideo += 1;
    Settings::get().isRePlayActive(true);
    PlayButtonOnTap();
}

void DroneGameOverScript::RecordsButtonOnTap(GameObject*) {
    _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    m_Records->Open();
}

void DroneGameOverScript::PlayButtonOnTap(GameObject*) {
    // A run already on its way (a continuation's half second) is not started twice.
    if (startRoutine_ != RoutineHandle{}) return;
    PlatformLog::Info("PlayButtonOnTap");
    try {
        _SoundManager->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    } catch (const std::exception&) {
        // The run starts without its tap sound.
    }
    Time::setTimeScale(kStartingTimeScale);
    startRoutine_ =
        StartRoutine(SC_PlayButtonOnTap(Settings::get().isRePlayActive() ? kContinuationDelay : 0));
}

Routine DroneGameOverScript::SC_PlayButtonOnTap(float fDelay) {
    // Checked at once: without a delay the run starts inside the tap. Every engine wait
    // lasts into the next frame, so there is none then.
    if (fDelay > 0) co_await WaitForSecondsRealtime(fDelay);
    startRoutine_ = {};
    Time::setTimeScale(1);
    isShowGameOverScreen = false;
    ScreenActions::Hide(m_GameOverScreen);
    _HeroScript->Reset();
}
