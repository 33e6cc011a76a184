/*
 * Asks the X server for the window's real size when SDL runs on X11, and otherwise, or if that
 * query fails, takes SDL's.
 */
#include "platform/window/DesktopWindowSize.h"

#include <SDL.h>

#ifdef SDL_VIDEO_DRIVER_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

DesktopWindowSize::Size DesktopWindowSize::Of(SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info;
    // SDL reads this version to know the struct's layout, so it must be set before the call.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        ::Window root;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        // Waits until the server has handled the requests sent so far, so the geometry includes
        // them.
        XSync(info.info.x11.display, False);
        if (XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height, &border,
                         &depth))
            return {static_cast<int>(width), static_cast<int>(height)};
    }
#endif
    Size size;
    SDL_GetWindowSize(window, &size.width, &size.height);
    return size;
}
