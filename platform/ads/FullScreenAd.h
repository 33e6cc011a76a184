#pragma once
#include <memory>
#include <string>

#include "platform/ads/AdFormat.h"
#include "platform/ads/AdRequest.h"

struct AdSlot;

// What interstitial and rewarded ads share: they load, and once loaded they can be shown
// over the whole screen. A shown ad no longer counts as loaded.
class FullScreenAd {
public:
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();  // nothing happens when it is not loaded

protected:
    FullScreenAd(AdFormat format, std::string adUnitId);
    ~FullScreenAd() = default;

    std::shared_ptr<AdSlot> slot_;
};
