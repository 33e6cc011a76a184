#pragma once
#include <filesystem>

// SIGINT and SIGTERM as a request to end the run. The handler only records the signal
// (and wakes WaitReadable); the frame loops poll it between frames and end the run as a
// quit does: the quit hooks are raised and the program exits with 128 plus the signal's
// number (130, 143).
class StopSignals {
public:
    // Takes over both signals. A second one ends the program at once, so a run that no
    // longer reaches a frame boundary can still be stopped; the scratch folders registered
    // below are removed first.
    static void Install();
    // The number of the signal received, 0 while none has come.
    static int receivedSignal();
    static int exitStatus() { return 128 + receivedSignal(); }

    // Waits until `fd` can be read (has data, its end, or an error) or a stop signal comes:
    // false for the signal.
    static bool WaitReadable(int fd);

    // A folder the second signal removes, with what it holds, before it ends the program
    // (ScratchDir registers its own). A few are kept; more are not registered.
    static void RemoveOnForcedStop(const std::filesystem::path& dir);
    static void KeepOnForcedStop(const std::filesystem::path& dir);
};
