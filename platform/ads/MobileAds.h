#pragma once
#include <functional>

#include "platform/ads/InitializationStatus.h"

// Starts the advertising SDK. The callback comes once initialisation is complete, on
// another thread than the main one (see MobileAdsEventExecutor to get back to it).
class MobileAds {
public:
    static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
};
