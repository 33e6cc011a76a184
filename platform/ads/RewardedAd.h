#pragma once
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/ads/Reward.h"

// A full-screen video that gives a reward when watched to its end. The same object can be
// loaded again after it was shown. Its events come on the main thread; when the reward is
// earned, OnUserEarnedReward comes before OnAdClosed.
class RewardedAd : public FullScreenAd {
public:
    explicit RewardedAd(std::string adUnitId);

    AdEvent<>& OnAdLoaded();
    AdEvent<const std::string&>& OnAdFailedToLoad();  // with the reason
    AdEvent<>& OnAdOpening();
    AdEvent<const Reward&>& OnUserEarnedReward();
    AdEvent<>& OnAdClosed();
};
