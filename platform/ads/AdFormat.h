/*
 * The kinds of ad; AdSettings::fillFor gives each its own fill chance.
 */
#pragma once

enum class AdFormat { Banner, Interstitial, Rewarded };
