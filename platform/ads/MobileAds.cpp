/*
 * Reports the call to the observer without a slot, then queues the callback with the simulation.
 */
#include "platform/ads/MobileAds.h"

#include "platform/ads/AdSimulator.h"

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    AdSimulator& sdk = AdSimulator::current();
    sdk.RecordCall("Initialize", nullptr);
    sdk.Initialize(std::move(onComplete));
}
