/*
 * Registers the ad options with the parser and later merges what was given into one AdSettings.
 * The parser writes straight into the optional members, so an empty member means that the option
 * was not given, and both Resolve and given rest on that. The object must therefore stay in place
 * from its construction until parsing is done, and Resolve is meant to be called after it.
 */
#include "platform/ads/AdOptions.h"

#include <cstdint>

#include "platform/cli/NumberOption.h"

// Each value is checked as it is parsed, in the same ranges as AdSettings::validate, so a
// bad one is refused under its option's name.
AdOptions::AdOptions(CLI::App& app) {
    const char* group = "Simulated ads";
    const CLI::Validator zeroOrMore = NumberOption::Decimal(0);  // times and amounts
    const CLI::Validator chance = NumberOption::Decimal(0, 1);
    // One row per decimal option, pointing at the member that receives it. The rows and the two
    // validators are needed just while the constructor registers them.
    const struct {
        const char* name;
        std::optional<double>* value;
        const char* help;
        const char* placeholder;
        const CLI::Validator& check;
    } numbers[] = {
        {"--ads-init-delay", &initDelay_, "S seconds until the ad SDK is initialised", "S", zeroOrMore},
        {"--ads-load-delay", &loadDelay_, "S seconds until an ad load fills or fails", "S", zeroOrMore},
        {"--ads-banner-fill", &bannerFill_, "Chance P (0 to 1) that a banner load fills", "P", chance},
        {"--ads-interstitial-fill", &interstitialFill_, "Chance P that an interstitial load fills", "P",
         chance},
        {"--ads-rewarded-fill", &rewardedFill_, "Chance P that a rewarded ad load fills", "P", chance},
        {"--ads-reward-amount", &rewardAmount_, "Amount N of the reward a rewarded ad gives (0 or more)", "N",
         zeroOrMore},
        {"--ads-reward-countdown", &rewardCountdown_, "S seconds a rewarded ad runs to its reward", "S",
         zeroOrMore},
        {"--ads-interstitial-duration", &interstitialDuration_, "S seconds an interstitial runs", "S",
         zeroOrMore},
    };
    app.add_option("--ads-config", config_, "Ad simulation settings from the JSON file FILE")
        ->type_name("FILE")
        ->group(group);
    // The upper limit is the largest value of the 32-bit seed_, so a larger seed is refused
    // instead of wrapping.
    app.add_option("--ads-seed", seed_, "Seed N of the ad fills, for repeatable runs (0 to 4294967295)")
        ->type_name("N")
        ->check(NumberOption::Whole(0, UINT32_MAX))
        ->group(group);
    for (const auto& n : numbers)
        app.add_option(n.name, *n.value, n.help)->type_name(n.placeholder)->check(n.check)->group(group);
    app.add_option("--ads-reward-type", rewardType_, "Type NAME of the reward a rewarded ad gives")
        ->type_name("NAME")
        ->group(group);
    app.add_option("--ads-auto-close", autoClose_, "true: full-screen ads close by themselves when over")
        ->type_name("true|false")
        ->check(NumberOption::TrueOrFalse())
        ->group(group);
}

// Layers the sources from weakest to strongest: defaults, with autoClose taken from headless, then
// the file, then the command line.
AdSettings AdOptions::Resolve(bool headless) const {
    AdSettings base;
    base.autoClose = headless;
    // The base supplies every key that the file leaves out, so an auto_close in the file replaces
    // the headless choice.
    AdSettings s = config_ ? AdSettings::FromFile(*config_, base) : base;
    // value_or looks at presence, not at the value: with load_delay 2 in the file,
    // --ads-load-delay 0 gives 0, and an explicit false for auto-close holds as well.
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
    // Checks the merged result, which also covers a run without a settings file.
    s.validate();
    return s;
}

// Tests presence too, so an option set to 0 or false counts as given, and so does a settings file
// alone.
bool AdOptions::given() const {
    return config_ || seed_ || initDelay_ || loadDelay_ || bannerFill_ || interstitialFill_ ||
           rewardedFill_ || rewardType_ || rewardAmount_ || rewardCountdown_ || interstitialDuration_ ||
           autoClose_;
}
