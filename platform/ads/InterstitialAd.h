#pragma once
#include <memory>
#include <string>

#include "platform/ads/AdRequest.h"

struct AdSlot;

// A full-screen ad. Once shown it no longer counts as loaded; a new one needs a new load.
class InterstitialAd {
public:
    explicit InterstitialAd(std::string adUnitId);

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();  // nothing happens when it is not loaded
    void Destroy();

private:
    std::shared_ptr<AdSlot> slot_;
};
