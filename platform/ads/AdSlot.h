#pragma once
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdFormat.h"
#include "platform/ads/AdPosition.h"
#include "platform/ads/AdSize.h"
#include "platform/ads/Reward.h"

// The simulation's record of one ad object (a banner view, an interstitial or a rewarded
// ad). The ad object owns it; the simulation only looks at it while the object lives, so
// an ad object that is dropped raises no more events, except a full-screen ad already
// asked to show: that one still opens and closes.
struct AdSlot {
    enum class Status { Idle, Loading, Loaded, Failed, Shown, Destroyed };

    AdSlot(AdFormat format, std::string adUnitId) : format(format), adUnitId(std::move(adUnitId)) {}

    const AdFormat format;
    const std::string adUnitId;
    Status status = Status::Idle;
    double loadDue = 0;  // real time at which a running load completes
    AdSize size{0, 0};   // banners
    AdPosition position = AdPosition::Bottom;
    bool bannerHidden = false;  // a banner shows by itself once loaded, until it is hidden

    AdEvent<> loaded;
    AdEvent<const std::string&> failedToLoad;
    AdEvent<> opening;
    AdEvent<const Reward&> earnedReward;
    AdEvent<> closed;
};
