#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdRequest.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InitializationStatus.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/Reward.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/Component.h"

// The one long-lived component that talks to the advertising SDK, on the persistent object
// "AdsAndroidManager". It initialises the SDK when it starts, then requests one banner,
// one interstitial and one rewarded ad; the screens show and hide them through it. Every
// line it logs goes to the platform log as information (PrintStatus).
//
// Reload policy: the banner is requested once per run. An interstitial is requested again
// whenever IsInterstitialAdLoad or ShowInterstitialAd finds none loaded, destroying the old
// one first. The rewarded ad is loaded again after each showing, and when a video is asked
// for that is not ready.
class AdController : public Component {
public:
    std::shared_ptr<BannerView> bannerView;          // empty until requested
    std::shared_ptr<InterstitialAd> interstitialAd;  // replaced by every request
    std::shared_ptr<RewardedAd> rewardedAd;          // replaced only when requested anew

    static Ref<AdController> Instance;  // the controller created last

    // The app's advertising identifiers, configured with the ad settings (AdSettings).
    static const std::string& App_ID();
    static const std::string& BannerAdUnitId();
    static const std::string& InterstitialAdUnitId();
    static const std::string& RewardVideoAdUnitId();

    // Waits for the current rewarded video; set by ShowRewardedAd.
    static std::function<void(bool)> _Callback;
    bool isVideoCompleted = false;  // the player earned the reward of the current video

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Called by the SDK off the main thread: the follow-up runs on the main thread.
    void HandleInitCompleteAction(const InitializationStatus& status);
    void PrintStatus(const std::string& text);
    AdRequest CreateAdRequest();

    // The layout units the banner covers along the foot of the screen when it shows.
    static float BannerLayoutHeight();

    void RequestBannerAd();
    void ShowBannerAd();
    void HideBannerAd();
    void DestroyBannerAd();

    void RequestAndLoadInterstitialAd();
    // True when an interstitial is loaded; otherwise requests one and answers false.
    bool IsInterstitialAdLoad();
    // Shows the loaded interstitial, or requests a new one when none is loaded.
    void ShowInterstitialAd();
    void DestroyInterstitialAd();

    void RequestAndLoadRewardedAd();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdOpening();
    void HandleUserEarnedReward(const Reward& reward);
    // Loads the next video, then calls the waiting callback with isVideoCompleted.
    void HandleRewardedAdClosed();
    bool isRewardedAdLoad();
    void LoadRewardedAd();
    // Shows the loaded video; the callback comes once, on the main thread, when it closes:
    // true when the reward was earned. Without a loaded video, loads one and never calls back.
    void ShowRewardedAd(std::function<void(bool)> callback);
};
