#pragma once

struct SDL_Window;

// The window's size as the desktop has it. On X, the X server's: where no window manager
// carries out a request for full screen, SDL takes the display's size for the window's all
// the same. Elsewhere SDL's own. (A file of its own: X's headers name a KeyCode of theirs.)
namespace DesktopWindowSize {
struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
};
Size Of(SDL_Window* window);
}  // namespace DesktopWindowSize
