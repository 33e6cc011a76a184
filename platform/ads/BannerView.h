#pragma once
#include <memory>
#include <string>

#include "platform/ads/AdPosition.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/AdSize.h"

struct AdSlot;

// A banner ad. It shows by itself once loaded, until hidden; dropping the object takes it
// off the screen as destroying it does.
class BannerView {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();

private:
    std::shared_ptr<AdSlot> slot_;
};
