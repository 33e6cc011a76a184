#pragma once
#include <optional>
#include <stdexcept>
#include <string>

// Whether a window can open at all: SDL's desktop drivers need a display server, and
// without one SDL may fall back to a driver that draws nowhere.
namespace DisplayCheck {
// Why no window can be shown, or nothing when one can: neither DISPLAY nor WAYLAND_DISPLAY
// is set and SDL_VIDEODRIVER names no driver that works without them (offscreen, dummy,
// kmsdrm and the like).
std::optional<std::string> Missing();

// A window that would draw nowhere, refused: the program says why and exits 2.
class NoDisplay : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws NoDisplay when SDL, left to choose (SDL_VIDEODRIVER unset), started `driver` and
// it is one that draws nowhere (offscreen or dummy): the display that DISPLAY or
// WAYLAND_DISPLAY names has no server. A driver that SDL_VIDEODRIVER names is taken as it is.
void RefuseFallback(const char* driver);
}  // namespace DisplayCheck
