#pragma once
#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/system/ScratchDir.h"

// A desktop of the test's own: an Xvfb server of 1280 x 1024 with the openbox window
// manager on it, for the window tests whose outcome a window manager decides (where a new
// window goes and its frame, minimising, focus), or with none, for what the window does
// where nobody manages it; no other test's window is on its display. While it lives,
// DISPLAY names it; the DISPLAY of before comes back when it goes.
class PrivateDesktop {
public:
    enum class WindowManager { Openbox, None };
    static constexpr int kWidth = 1280, kHeight = 1024;

    // Throws std::runtime_error when the server or the window manager does not start.
    explicit PrivateDesktop(WindowManager manager = WindowManager::Openbox);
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
