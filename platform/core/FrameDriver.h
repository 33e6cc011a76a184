#pragma once

class Engine;

// What runs the engine's frames, whichever way they come: the window, the headless stepper,
// a script's runner. A run steps until the driver or its caller is done, then stops.
class FrameDriver {
public:
    virtual ~FrameDriver() = default;

    virtual Engine& engine() = 0;
    // Runs one frame; false once the run cannot go on (the window closed, the game quit).
    virtual bool StepFrame() = 0;
    // Ends the run: raises the quit hooks, once.
    virtual void Stop() = 0;
};
