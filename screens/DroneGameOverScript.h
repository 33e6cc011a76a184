#pragma once
#include <string>

#include "game/PauseScreenState.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/schedule/Routine.h"

class AdController;
class GameObject;
class HeroScript;
class Loop_BG_Sound_Manager;
class ParallaxBgScript;
class RecordsScreen;
class SoundManager;
class UILabel;

// The screens controller of the in-game scene: the pause screen with its 3-2-1-"GO" resume
// countdown, the save-me offer, the game-over screen, the back key, and the engine's time
// scale, which nothing else sets. It lives on an object that is never hidden, since its
// routines end with their object's activity.
//
// Besides the plain flow: the save-me offer has a "No thanks" button that brings the
// game-over screen at once (as the back key does there), and with fewer coins than a
// continuation costs the coin button stays beside the video button, greyed, saying so, and
// takes no press; the game-over screen has a Menu button beside "Play again", which leaves
// as the pause screen's does, and under them Records. A pause during the resume countdown ends that countdown
// (the next resume counts afresh); leaving the save-me offer in any way (back key, payment, video) ends its
// routine and countdown, so no game-over screen follows later; a play while the next run is already on its
// way (a continuation's half second) is ignored. Without an ad controller (the scene started on its own) no
// video is offered and no interstitial shown.
class DroneGameOverScript : public PauseScreenState {
public:
    // Scene-wired, in this order.
    Ref<UILabel> m_lbl_SaveMeCountDown;
    Ref<GameObject> m_SaveMeScreen;
    Ref<GameObject> m_WatchVideoButton;
    Ref<GameObject> m_CoinButton;
    Ref<GameObject> m_lbl_or;
    Ref<GameObject> m_PauseButton;
    Ref<GameObject> m_PauseScreen;  // flight taps are ignored while it shows
    Ref<GameObject> m_ResumeButton;
    Ref<GameObject> m_ExitButton;
    Ref<HeroScript> _HeroScript;
    Ref<UILabel> m_lbl_HeightScore;
    Ref<UILabel> m_lbl_CurrentScore;
    Ref<GameObject> m_lbl_NewBest;  // shown at game over when the run beat the best it began with
    Ref<GameObject> m_GameOverScreen;
    Ref<GameObject> m_PlayButton;
    Ref<UILabel> m_lbl_CountDown;
    bool isShowGameOverScreen = false;  // from the frame a crash is noticed until the next run
    bool bTapOnResume = false;          // from the tap on resume until the countdown ends
    Ref<SoundManager> _SoundManager;
    Ref<Loop_BG_Sound_Manager> loop_BG_Sound_Manager;  // looked up at start; may stay empty
    // Besides: the save-me offer's way out, the coin button's caption (its price, or what is
    // missing), and the game-over screen's way back to the menu.
    Ref<GameObject> m_NoThanksButton;
    Ref<UILabel> m_lbl_CoinPrice;
    Ref<GameObject> m_GameOverMenuButton;
    // The game-over screen's secondary row: the Records screen over it (the back key closes
    // it first).
    Ref<GameObject> m_GameOverRecordsButton;
    Ref<RecordsScreen> m_Records;

    // What a continuation costs, in coins.
    static constexpr int kContinuationPrice = 50;
    // Where the save-me offer's buttons stand: side by side when both are offered, else the
    // one offered alone in the middle (where the word between them stands).
    static constexpr Vector3 kCoinButtonBeside{-130, -114, 0}, kVideoButtonBeside{130, -114, 0},
        kButtonAlone{0, -114, 0};
    static constexpr const char* kCoinPriceText = "50 coins";
    static constexpr const char* kCoinsNeededText = "50 coins needed";

    // The time scales the controller sets.
    static constexpr float kPausedTimeScale = 0;
    static constexpr float kCountdownTimeScale = 0.000001f;
    static constexpr float kStartingTimeScale = 0.00001f;

    void Start() override;
    void Update() override;
    bool PauseScreenShows() const override;
    // A run going on when the program quits is recorded as abandoned.
    void OnApplicationQuit() override;

    // Pause side.
    void PauseButtonOnTap(GameObject* go);
    void ResumeButtonOnTap(GameObject* go);
    Routine ShowCountDown();
    void UpdateText(std::string count, Vector3 fromPos, Vector3 toPos, Vector3 scale, float fDelay);
    void GameResume();
    void ExitButtonOnTap(GameObject* go);

    // Crash side.
    Routine ShowSaveMeScreen();
    void UpdateSaveMeCountDownText();
    void ShowGameOverScreen();
    void CoinButtonOnTap(GameObject* go);
    void NoThanksButtonOnTap(GameObject* go);
    void WatchVideoButtonOnTap(GameObject* go);
    void PlayButtonOnTap(GameObject* go = nullptr);
    void RecordsButtonOnTap(GameObject* go);
    // The rewarded video's result: true when the reward was earned.
    void HandleRewardedVideoResult(bool status);
    Routine SC_PlayButtonOnTap(float fDelay);

private:
    ParallaxBgScript& course();
    void CrashWatch();
    // Hides the offer and ends its routine and countdown, whichever way it is left.
    void LeaveSaveMeOffer();
    // The shared ad controller; none when the scene was started without the menu.
    static AdController* Ads();
    // The coin button as the player can afford it or not.
    void ShowCoinButton(bool affordable);

    RoutineHandle countDownRoutine_;  // the resume countdown
    RoutineHandle saveMeRoutine_;     // until the offer's countdown is scheduled
    RoutineHandle startRoutine_;      // a run on its way (a continuation's wait)
};
