/*
 * Queues the action with whichever simulation the calling thread belongs to.
 */
#include "platform/ads/MobileAdsEventExecutor.h"

#include "platform/ads/AdSimulator.h"

void MobileAdsEventExecutor::ExecuteInUpdate(std::function<void()> action) {
    AdSimulator::current().Post(std::move(action));
}
