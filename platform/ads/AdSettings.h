#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/ads/AdFormat.h"

// How the simulated advertising SDK behaves, and the app's advertising identifiers.
// Read from a JSON settings file (keys as in the comments; every key optional) and the
// command line (AdOptions). Times are seconds of real time.
struct AdSettings {
    std::uint32_t seed = 1;            // "seed": makes fills and failures repeatable
    double initDelay = 0.5;            // "init_delay": until initialisation completes
    double loadDelay = 2.0;            // "load_delay": until a load fills or fails
    double bannerFill = 1;             // "banner_fill": chance that a banner load fills, 0 to 1
    double interstitialFill = 1;       // "interstitial_fill"
    double rewardedFill = 1;           // "rewarded_fill"
    std::string rewardType = "coins";  // "reward_type"
    double rewardAmount = 10;          // "reward_amount"
    double rewardCountdown = 5;        // "reward_countdown": a rewarded ad's length to its reward
    double interstitialDuration = 3;   // "interstitial_duration": how long an interstitial runs
    // "auto_close": a full-screen ad closes by itself when it is over (an interstitial after
    // its duration, a rewarded ad at its reward), for runs where nobody taps close.
    bool autoClose = false;

    std::string appId = "sim-app-0000000000";                          // "app_id"
    std::string bannerAdUnitId = "sim-banner-0000000001";              // "banner_ad_unit_id"
    std::string interstitialAdUnitId = "sim-interstitial-0000000002";  // "interstitial_ad_unit_id"
    std::string rewardedAdUnitId = "sim-rewarded-0000000003";          // "rewarded_ad_unit_id"

    double fillFor(AdFormat format) const;

    // Throws std::invalid_argument naming the first value out of range.
    void validate() const;

    // The keys of the document over `base`. Throws std::runtime_error naming `origin` for
    // malformed JSON, an unknown key, a value of the wrong kind or out of range.
    static AdSettings FromJson(std::string_view text, const std::string& origin, AdSettings base);
    // Every key, as one line of JSON that FromJson reads back to the same settings.
    std::string ToJson() const;
    static AdSettings FromFile(const std::filesystem::path& file, AdSettings base);

    // The settings of this run, as the app configured them at start-up.
    static const AdSettings& active();
    static void setActive(AdSettings settings);
};
