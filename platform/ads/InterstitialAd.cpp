/*
 * Fixes the format for the shared base and adds destruction, which also cancels a show still
 * waiting to open.
 */
#include "platform/ads/InterstitialAd.h"

#include "platform/ads/AdSimulator.h"

InterstitialAd::InterstitialAd(std::string adUnitId)
    : FullScreenAd(AdFormat::Interstitial, std::move(adUnitId)) {}

void InterstitialAd::Destroy() {
    AdSimulator::current().RecordCall("Destroy", slot_.get());
    AdSimulator::current().Destroy(slot_);
}
