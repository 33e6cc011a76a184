#pragma once

// SIGINT and SIGTERM as a request to end the run. The handler only records the signal
// (which is all a handler may safely do); the frame loops poll it between frames and end
// the run as a quit does: the quit hooks are raised and the program exits with 128 plus
// the signal's number (130, 143).
class StopSignals {
public:
    // Takes over both signals. A second one of the same kind ends the program at once, so a
    // run that no longer reaches a frame boundary can still be stopped.
    static void Install();
    // The number of the signal received, 0 while none has come.
    static int receivedSignal();
    static int exitStatus() { return 128 + receivedSignal(); }
};
