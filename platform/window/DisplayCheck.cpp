/*
 * Detects a missing display in two ways: Missing looks only at the environment, and RefuseFallback
 * judges the driver it is given. Both word their message through noDisplay.
 */
#include "platform/window/DisplayCheck.h"

#include <cstdlib>
#include <string_view>

#include "platform/system/QuotedText.h"

namespace {
const char* setValue(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset.
    return value && *value ? value : nullptr;
}

std::string noDisplay(const std::string& why) {
    return "there is no display to open the window on (" + why +
           "); run with --headless to play without a window";
}

constexpr const char* kNoVariable = "neither DISPLAY nor WAYLAND_DISPLAY is set";
}  // namespace

std::optional<std::string> DisplayCheck::Missing() {
    if (setValue("DISPLAY") || setValue("WAYLAND_DISPLAY")) return std::nullopt;
    const char* driver = setValue("SDL_VIDEODRIVER");
    // A driver chosen by name that is neither x11 nor wayland needs neither variable.
    if (driver && std::string_view(driver) != "x11" && std::string_view(driver) != "wayland")
        return std::nullopt;
    return noDisplay(kNoVariable);
}

void DisplayCheck::RefuseFallback(const char* driver) {
    // A driver the user asked for is accepted, even an offscreen one.
    if (setValue("SDL_VIDEODRIVER") || !driver) return;
    if (std::string_view(driver) != "offscreen" && std::string_view(driver) != "dummy") return;
    std::string named;
    // With both set, the text reads like "DISPLAY=:0 nor at WAYLAND_DISPLAY=wayland-0".
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = setValue(variable))
            named += (named.empty() ? "" : " nor at ") + std::string(variable) + "=" +
                     QuotedText::Printable(value, QuotedText::kLimit);
    throw NoDisplay(noDisplay(named.empty() ? kNoVariable : "no display server answers at " + named));
}
