#include "platform/ads/InterstitialAd.h"

#include "platform/ads/AdSimulator.h"

InterstitialAd::InterstitialAd(std::string adUnitId)
    : slot_(AdSimulator::current().NewSlot(AdFormat::Interstitial, std::move(adUnitId))) {}

void InterstitialAd::LoadAd(const AdRequest&) {
    AdSimulator::current().Load(slot_);
}

bool InterstitialAd::IsLoaded() const {
    return slot_->status == AdSlot::Status::Loaded;
}

void InterstitialAd::Show() {
    AdSimulator::current().Show(slot_);
}

void InterstitialAd::Destroy() {
    AdSimulator::current().Destroy(slot_);
}
