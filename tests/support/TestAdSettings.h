#pragma once
#include "platform/ads/AdSettings.h"

// Short, round timings for the tests: initialised after 0.5 s, loads in 1 s, a reward after
// 5 s of video, interstitials of 3 s; nothing closes by itself.
inline AdSettings testAdSettings() {
    AdSettings s;
    s.initDelay = 0.5;
    s.loadDelay = 1.0;
    s.rewardCountdown = 5;
    s.interstitialDuration = 3;
    s.autoClose = false;
    return s;
}
