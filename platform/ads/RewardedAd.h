#pragma once
#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/Reward.h"

struct AdSlot;

// A full-screen video that gives a reward when watched to its end. The same object can be
// loaded again after it was shown. Its events come on the main thread; when the reward is
// earned, OnUserEarnedReward comes before OnAdClosed.
class RewardedAd {
public:
    explicit RewardedAd(std::string adUnitId);

    AdEvent<>& OnAdLoaded();
    AdEvent<const std::string&>& OnAdFailedToLoad();  // with the reason
    AdEvent<>& OnAdOpening();
    AdEvent<const Reward&>& OnUserEarnedReward();
    AdEvent<>& OnAdClosed();

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();  // nothing happens when it is not loaded

private:
    std::shared_ptr<AdSlot> slot_;
};
