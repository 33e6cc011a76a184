#pragma once
#include <string>

#include "platform/ads/FullScreenAd.h"

// A full-screen ad. Once shown it is used up; a new one needs a new object and a new load.
class InterstitialAd : public FullScreenAd {
public:
    explicit InterstitialAd(std::string adUnitId);

    void Destroy();
};
