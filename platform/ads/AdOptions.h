#pragma once
#include <CLI/CLI.hpp>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/ads/AdSettings.h"

// The command-line options of the simulated advertising SDK. An option given on the command
// line wins over the settings file (--ads-config), which wins over the defaults. A value out
// of range fails the parse (CLI::ValidationError naming the option).
class AdOptions {
public:
    explicit AdOptions(CLI::App& app);

    // The settings of this run, after parsing. Without a say on the command line or in the
    // file, full-screen ads close by themselves in a headless run. Throws std::runtime_error
    // for a bad settings file, naming the file and, where one is to blame, the key.
    AdSettings Resolve(bool headless) const;
    // Whether any of the options was given.
    bool given() const;

private:
    std::optional<std::filesystem::path> config_;
    std::optional<std::uint32_t> seed_;
    std::optional<double> initDelay_, loadDelay_;
    std::optional<double> bannerFill_, interstitialFill_, rewardedFill_;
    std::optional<std::string> rewardType_;
    std::optional<double> rewardAmount_, rewardCountdown_, interstitialDuration_;
    std::optional<bool> autoClose_;
};
