#include "platform/ads/MobileAds.h"

#include "platform/ads/AdSimulator.h"

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    AdSimulator::current().Initialize(std::move(onComplete));
}
