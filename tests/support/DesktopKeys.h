#pragma once

// Input through the X server itself (the XTest extension), as a player's keyboard and mouse
// give it: it goes to the window the desktop gives it to, not straight into SDL's queue.
// On the display that DISPLAY names; throws std::runtime_error where there is none.
namespace DesktopKeys {
void MovePointer(int x, int y);
// Presses and lets go the key of an X key name ("F11", "q"), with a Control key held
// around it when `ctrl` is set.
void Press(const char* keyName, bool ctrl = false);
}  // namespace DesktopKeys
