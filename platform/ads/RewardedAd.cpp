/*
 * Fixes the format and hands out references to the slot's own events, so handlers added there are
 * what the simulation raises; the references must not outlive the slot.
 */
#include "platform/ads/RewardedAd.h"

#include "platform/ads/AdSimulator.h"

RewardedAd::RewardedAd(std::string adUnitId) : FullScreenAd(AdFormat::Rewarded, std::move(adUnitId)) {}

AdEvent<>& RewardedAd::OnAdLoaded() {
    return slot_->loaded;
}
AdEvent<const std::string&>& RewardedAd::OnAdFailedToLoad() {
    return slot_->failedToLoad;
}
AdEvent<>& RewardedAd::OnAdOpening() {
    return slot_->opening;
}
AdEvent<const Reward&>& RewardedAd::OnUserEarnedReward() {
    return slot_->earnedReward;
}
AdEvent<>& RewardedAd::OnAdClosed() {
    return slot_->closed;
}
