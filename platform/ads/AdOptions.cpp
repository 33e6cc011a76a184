#include "platform/ads/AdOptions.h"

AdOptions::AdOptions(CLI::App& app) {
    const char* group = "Simulated ads";
    app.add_option("--ads-config", config_, "Ad simulation settings file (JSON)")->group(group);
    app.add_option("--ads-seed", seed_, "Seed of the ad fills, for repeatable runs")->group(group);
    app.add_option("--ads-init-delay", initDelay_, "Seconds until the ad SDK is initialised")->group(group);
    app.add_option("--ads-load-delay", loadDelay_, "Seconds until an ad load fills or fails")->group(group);
    app.add_option("--ads-banner-fill", bannerFill_, "Chance (0 to 1) that a banner load fills")
        ->group(group);
    app.add_option("--ads-interstitial-fill", interstitialFill_, "Chance that an interstitial load fills")
        ->group(group);
    app.add_option("--ads-rewarded-fill", rewardedFill_, "Chance that a rewarded ad load fills")
        ->group(group);
    app.add_option("--ads-reward-type", rewardType_, "Type of the reward a rewarded ad gives")->group(group);
    app.add_option("--ads-reward-amount", rewardAmount_, "Amount of that reward")->group(group);
    app.add_option("--ads-reward-countdown", rewardCountdown_, "Seconds a rewarded ad runs to its reward")
        ->group(group);
    app.add_option("--ads-interstitial-duration", interstitialDuration_, "Seconds an interstitial runs")
        ->group(group);
    app.add_option("--ads-auto-close", autoClose_, "true: full-screen ads close by themselves when over")
        ->group(group);
}

AdSettings AdOptions::Resolve(bool headless) const {
    AdSettings base;
    base.autoClose = headless;
    AdSettings s = config_ ? AdSettings::FromFile(*config_, base) : base;
    s.seed = seed_.value_or(s.seed);
    s.initDelay = initDelay_.value_or(s.initDelay);
    s.loadDelay = loadDelay_.value_or(s.loadDelay);
    s.bannerFill = bannerFill_.value_or(s.bannerFill);
    s.interstitialFill = interstitialFill_.value_or(s.interstitialFill);
    s.rewardedFill = rewardedFill_.value_or(s.rewardedFill);
    s.rewardType = rewardType_.value_or(s.rewardType);
    s.rewardAmount = rewardAmount_.value_or(s.rewardAmount);
    s.rewardCountdown = rewardCountdown_.value_or(s.rewardCountdown);
    s.interstitialDuration = interstitialDuration_.value_or(s.interstitialDuration);
    s.autoClose = autoClose_.value_or(s.autoClose);
    s.validate();
    return s;
}
