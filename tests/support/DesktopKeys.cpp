/*
 * Sends pointer and key events through the XTest extension. A call opens its own connection,
 * checks for the extension, queues its events and syncs; the handle closes the connection, also
 * when an exception leaves the call.
 */
#include "tests/support/DesktopKeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {
struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

DisplayHandle openDisplay() {
    DisplayHandle display(XOpenDisplay(nullptr));
    if (!display) throw std::runtime_error("cannot open the X display");
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display.get(), &event, &error, &major, &minor))
        throw std::runtime_error("the X server has no XTest extension");
    return display;
}

void key(Display* display, KeySym sym, bool down) {
    // XTest takes key codes, not symbols; code 0 means the current keyboard layout lacks the
    // symbol.
    const KeyCode code = XKeysymToKeycode(display, sym);
    if (code == 0) throw std::runtime_error("the X keyboard has no such key");
    XTestFakeKeyEvent(display, code, down, CurrentTime);
}
}  // namespace

void DesktopKeys::MovePointer(int x, int y) {
    const DisplayHandle display = openDisplay();
    // Screen -1 stands for the one the pointer is on.
    XTestFakeMotionEvent(display.get(), -1, x, y, CurrentTime);
    XSync(display.get(), False);
}

void DesktopKeys::Press(const char* keyName, bool ctrl) {
    const DisplayHandle display = openDisplay();
    const KeySym sym = XStringToKeysym(keyName);
    // Checked before Control goes down, so a misspelt name leaves no key held.
    if (sym == NoSymbol) throw std::runtime_error(std::string("no X key is named ") + keyName);
    if (ctrl) key(display.get(), XK_Control_L, true);
    key(display.get(), sym, true);
    key(display.get(), sym, false);
    if (ctrl) key(display.get(), XK_Control_L, false);
    // Sends the buffered events and waits until the server has processed them.
    XSync(display.get(), False);
}
