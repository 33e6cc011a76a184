#pragma once
#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/system/ScratchDir.h"

// A desktop of the test's own: an Xvfb server with the openbox window manager on it, for
// the window tests whose outcome a window manager decides (where a new window goes and its
// frame, minimising, focus), with no other test's window on its display. While it lives,
// DISPLAY names it; the DISPLAY of before comes back when it goes.
class PrivateDesktop {
public:
    // Throws std::runtime_error when the server or the window manager does not start.
    PrivateDesktop();
    ~PrivateDesktop();
    PrivateDesktop(const PrivateDesktop&) = delete;
    PrivateDesktop& operator=(const PrivateDesktop&) = delete;

private:
    // Ends the window manager and the server and puts DISPLAY back.
    void Shut();

    ScratchDir scratch_{"drone-climb-desktop"};
    pid_t server_ = -1, windowManager_ = -1;
    std::optional<std::string> displayBefore_;
};
