#include "platform/ads/AdOptions.h"

#include <cstdint>

#include "platform/cli/NumberOption.h"

// Each value is checked as it is parsed, in the same ranges as AdSettings::validate, so a
// bad one is refused under its option's name.
AdOptions::AdOptions(CLI::App& app) {
    const char* group = "Simulated ads";
    const CLI::Validator zeroOrMore = NumberOption::Decimal(0);  // times and amounts
    const CLI::Validator chance = NumberOption::Decimal(0, 1);
    const struct {
        const char* name;
        std::optional<double>* value;
        const char* help;
        const CLI::Validator& check;
    } numbers[] = {
        {"--ads-init-delay", &initDelay_, "Seconds until the ad SDK is initialised", zeroOrMore},
        {"--ads-load-delay", &loadDelay_, "Seconds until an ad load fills or fails", zeroOrMore},
        {"--ads-banner-fill", &bannerFill_, "Chance (0 to 1) that a banner load fills", chance},
        {"--ads-interstitial-fill", &interstitialFill_, "Chance that an interstitial load fills", chance},
        {"--ads-rewarded-fill", &rewardedFill_, "Chance that a rewarded ad load fills", chance},
        {"--ads-reward-amount", &rewardAmount_, "Amount of the reward a rewarded ad gives (0 or more)",
         zeroOrMore},
        {"--ads-reward-countdown", &rewardCountdown_, "Seconds a rewarded ad runs to its reward", zeroOrMore},
        {"--ads-interstitial-duration", &interstitialDuration_, "Seconds an interstitial runs", zeroOrMore},
    };
    app.add_option("--ads-config", config_, "Ad simulation settings file (JSON)")->group(group);
    app.add_option("--ads-seed", seed_, "Seed of the ad fills, for repeatable runs (0 to 4294967295)")
        ->check(NumberOption::Whole(0, UINT32_MAX))
        ->group(group);
    for (const auto& n : numbers) app.add_option(n.name, *n.value, n.help)->check(n.check)->group(group);
    app.add_option("--ads-reward-type", rewardType_, "Type of the reward a rewarded ad gives")->group(group);
    app.add_option("--ads-auto-close", autoClose_, "true: full-screen ads close by themselves when over")
        ->check(NumberOption::TrueOrFalse())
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

bool AdOptions::given() const {
    return config_ || seed_ || initDelay_ || loadDelay_ || bannerFill_ || interstitialFill_ ||
           rewardedFill_ || rewardType_ || rewardAmount_ || rewardCountdown_ || interstitialDuration_ ||
           autoClose_;
}
