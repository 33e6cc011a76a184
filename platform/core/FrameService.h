#pragma once
#include "platform/core/Input.h"

// A platform service that the engine runs at the top of every frame, on the main thread
// (the ad SDK's timers and its queue of main-thread actions). While a service covers the
// game, as a full-screen advertisement covers the app on a phone, the rest of the frame is
// skipped: the scene does not advance, and the frame's input goes to that service. While
// nothing covers it, a service that lies over the game (a dialog) may take the part of the
// frame's input meant for it before the scene sees it.
class FrameService {
public:
    virtual ~FrameService() = default;
    virtual void BeforeFrame() = 0;
    virtual bool CoversGame() const = 0;
    virtual void HandleCoveredInput(const InputState& input) = 0;
    virtual void TakeInput(InputState& /*input*/) {}
};
