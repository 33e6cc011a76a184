/*
 * Takes each ad from request to screen. Start leads through HandleInitCompleteAction to the first
 * three requests, and the later calls work on the ad objects those requests stored. A rewarded
 * video passes through several methods: ShowRewardedAd stores the callback and clears
 * isVideoCompleted, the reward event sets the flag, and the close event starts the next load
 * before it reports the flag. Its handlers are subscribed once per rewarded ad object, so later
 * loads reuse that object.
 */
#include "ads/AdController.h"

#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/AdSize.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/MobileAdsEventExecutor.h"
#include "platform/core/GameObject.h"
#include "platform/system/DecimalText.h"
#include "platform/system/PlatformLog.h"

Ref<AdController> AdController::Instance;
std::function<void(bool)> AdController::_Callback;

const std::string& AdController::App_ID() {
    return AdSettings::active().appId;
}
const std::string& AdController::BannerAdUnitId() {
    return AdSettings::active().bannerAdUnitId;
}
const std::string& AdController::InterstitialAdUnitId() {
    return AdSettings::active().interstitialAdUnitId;
}
const std::string& AdController::RewardVideoAdUnitId() {
    return AdSettings::active().rewardedAdUnitId;
}

void AdController::Awake() {
    Instance = this;
    // The ads and their state have to survive a change of scene, so the whole object is kept, not
    // just this component.
    GameObject::DontDestroyOnLoad(&gameObject());
}

void AdController::Start() {
    // The controller may be gone by the time the SDK answers.
    MobileAds::Initialize([self = Ref<AdController>(this)](const InitializationStatus& status) {
        if (AdController* controller = self.get()) controller->HandleInitCompleteAction(status);
    });
}

void AdController::OnDestroy() {
    // Either pointer is still empty when the controller goes before the SDK has answered, since
    // the requests wait for that answer.
    if (interstitialAd) interstitialAd->Destroy();
    if (bannerView) bannerView->Destroy();
}

void AdController::HandleInitCompleteAction(const InitializationStatus&) {
    PrintStatus("Initialization start.");
    // The reference is taken and checked a second time because the controller can also go between
    // the SDK's answer and the update that runs this.
    MobileAdsEventExecutor::ExecuteInUpdate([self = Ref<AdController>(this)] {
        AdController* controller = self.get();
        if (!controller) return;
        controller->PrintStatus("Initialization complete.");
        controller->RequestBannerAd();
        controller->RequestAndLoadInterstitialAd();
        controller->RequestAndLoadRewardedAd();
    });
}

// Status lines: the ordinary course of the ads, information.
void AdController::PrintStatus(const std::string& text) {
    PlatformLog::Info(text);
}

AdRequest AdController::CreateAdRequest() {
    return AdRequest{};
}

namespace {
// Shared by the request and BannerLayoutHeight, so the space the screens leave matches the banner
// that is loaded.
constexpr AdSize kBannerSize = AdSize::Banner();
}  // namespace

float AdController::BannerLayoutHeight() {
    return static_cast<float>(kBannerSize.height * AdOverlay::kLayoutUnitsPerDp);
}

void AdController::RequestBannerAd() {
    PrintStatus("Requesting Banner ad.");
    PrintStatus("Requesting Banner BannerAdUnitId.");
    bannerView = std::make_shared<BannerView>(BannerAdUnitId(), kBannerSize, AdPosition::Bottom);
    bannerView->LoadAd(CreateAdRequest());
}

void AdController::ShowBannerAd() {
    PrintStatus(" ShowBannerAd ");
    if (bannerView) bannerView->Show();
}

void AdController::HideBannerAd() {
    if (bannerView) bannerView->Hide();
}

void AdController::DestroyBannerAd() {
    if (bannerView) bannerView->Destroy();
}

void AdController::RequestAndLoadInterstitialAd() {
    PrintStatus("Requesting Interstitial ad.");
    PrintStatus("Requesting Interstitial ad. InterstitialAdUnitId");
    // The old ad is destroyed while the pointer still leads to it; the next line replaces that
    // pointer.
    if (interstitialAd) interstitialAd->Destroy();
    interstitialAd = std::make_shared<InterstitialAd>(InterstitialAdUnitId());
    interstitialAd->LoadAd(CreateAdRequest());
}

bool AdController::IsInterstitialAdLoad() {
    if (interstitialAd && interstitialAd->IsLoaded()) {
        PrintStatus("IsInterstitialAdLoad : YES");
        return true;
    }
    // Asking has a side effect: a "no" also starts a fresh request, so a caller can simply ask
    // again later.
    RequestAndLoadInterstitialAd();
    PrintStatus("IsInterstitialAdLoad : NO");
    return false;
}

void AdController::ShowInterstitialAd() {
    PrintStatus("ShowInterstitialAd");
    if (interstitialAd && interstitialAd->IsLoaded())
        interstitialAd->Show();
    else
        RequestAndLoadInterstitialAd();
}

void AdController::DestroyInterstitialAd() {
    if (interstitialAd) interstitialAd->Destroy();
}

void AdController::RequestAndLoadRewardedAd() {
    PrintStatus("Requesting Rewarded ad.");
    rewardedAd = std::make_shared<RewardedAd>(RewardVideoAdUnitId());
    // A video on its way to the screen, or on it, outlives a controller destroyed meanwhile.
    const Ref<AdController> self(this);
    // Subscribed before LoadAd below, so that no event of the first load can be missed.
    rewardedAd->OnAdLoaded().Subscribe([self] {
        if (self) self->HandleRewardedAdLoaded();
    });
    rewardedAd->OnAdOpening().Subscribe([self] {
        if (self) self->HandleRewardedAdOpening();
    });
    rewardedAd->OnUserEarnedReward().Subscribe([self](const Reward& reward) {
        if (self) self->HandleUserEarnedReward(reward);
    });
    rewardedAd->OnAdClosed().Subscribe([self] {
        if (self) self->HandleRewardedAdClosed();
    });
    rewardedAd->LoadAd(CreateAdRequest());
}

void AdController::HandleRewardedAdLoaded() {
    PrintStatus("HandleRewardedAdLoaded event received");
}

void AdController::HandleRewardedAdOpening() {
    PrintStatus("HandleRewardedAdOpening event received");
}

void AdController::HandleUserEarnedReward(const Reward& reward) {
    // Only noted here; the callback hears of it when the video closes. A video closed without this
    // event reports false.
    isVideoCompleted = true;
    PrintStatus("HandleRewardedAdRewarded event received for " + DecimalText::Shortest(reward.Amount) + " " +
                reward.Type);
}

void AdController::HandleRewardedAdClosed() {
    PrintStatus("HandleRewardedAdClosed event received");
    if (!_Callback) return;
    // Loading leaves isVideoCompleted alone, so the result of the video just closed is still there
    // to report below.
    LoadRewardedAd();
    // A copy: the callback may ask for the next video, which replaces _Callback.
    const std::function<void(bool)> callback = _Callback;
    // The flag is passed by value: if the callback shows another video, which clears the flag, its
    // own argument stays as it was.
    callback(isVideoCompleted);
}

bool AdController::isRewardedAdLoad() {
    return rewardedAd && rewardedAd->IsLoaded();
}

// Makes the ad object on first use and afterwards loads into the same one, which keeps its four
// handlers. A video that is loaded and waiting is left as it is.
void AdController::LoadRewardedAd() {
    if (!rewardedAd)
        RequestAndLoadRewardedAd();
    else if (!rewardedAd->IsLoaded())
        rewardedAd->LoadAd(CreateAdRequest());
}

void AdController::ShowRewardedAd(std::function<void(bool)> callback) {
    if (isRewardedAdLoad()) {
        _Callback = std::move(callback);
        // Cleared before showing, or an earlier reward would count again: after one video watched
        // to its reward, a second one closed early must report false.
        isVideoCompleted = false;
        rewardedAd->Show();
    } else {
        LoadRewardedAd();
        PrintStatus("Rewarded ad is not ready yet.");
    }
}
