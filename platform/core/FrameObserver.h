#pragma once
#include "platform/core/Input.h"

// Watches the engine's frames from outside the scene: a recorder of runs, or the player
// that repeats one. At most one is attached to an engine (Engine::setFrameObserver).
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    // At the top of Engine::Frame; `frame` counts Frame calls from 1.
    virtual void FrameBegins(long frame) = 0;
    // The frame's input, right after it was taken from what arrived since the last frame
    // and before anything reads it. A player may replace it.
    virtual void InputTaken(InputState& input) = 0;
    // At the end of Engine::Frame, a requested scene load included.
    virtual void FrameEnded(long frame) = 0;
    // The application pause hooks were raised (the window lost or regained focus).
    virtual void ApplicationPaused(bool paused) = 0;
};
