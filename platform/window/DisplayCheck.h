#pragma once
#include <optional>
#include <string>

// Whether a window can open at all: SDL's desktop drivers need a display server, and
// without one SDL may fall back to a driver that draws nowhere.
namespace DisplayCheck {
// Why no window can be shown, or nothing when one can: neither DISPLAY nor WAYLAND_DISPLAY
// is set and SDL_VIDEODRIVER names no driver that works without them (offscreen, dummy,
// kmsdrm and the like).
std::optional<std::string> Missing();
}  // namespace DisplayCheck
