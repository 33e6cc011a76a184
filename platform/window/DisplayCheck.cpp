#include "platform/window/DisplayCheck.h"

#include <cstdlib>
#include <string_view>

namespace {
bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}
}  // namespace

std::optional<std::string> DisplayCheck::Missing() {
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) return std::nullopt;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver && std::string_view(driver) != "x11" && std::string_view(driver) != "wayland")
        return std::nullopt;
    return "there is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
           "run with --headless to play without a window";
}
