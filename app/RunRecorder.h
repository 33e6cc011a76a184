#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/replay/ReplayRecorder.h"

class Clock;
class Engine;

// The recorder of the program's run (the window's, the page's, a headless or scripted
// one's), made when the run's engine gets its clock: into --record's file, or else in memory
// only; either way the runs that the history records keep their replays (KeptReplays).
class RunRecorder {
public:
    // The driver's clock maker: starts the recording, whose header names the program's
    // version, the simulation's, the seed, the first scene, the mode ("headless", "script"
    // or "window"), the active ad settings and the stored preferences as they are before
    // the run. Throws std::runtime_error when the file cannot be written.
    std::function<std::unique_ptr<Clock>(const Clock&)> ClockMaker(std::optional<std::filesystem::path> file,
                                                                   std::uint32_t seed, std::string scene,
                                                                   std::string mode);
    // Attaches the recorder to the run's engine, with the game's digest.
    void Attach(Engine& engine);
    // An action on the world around the player (a script's command for the ads or the dialog).
    void NoteAction(const std::string& action);
    // Writes the replay of a run kept in the last frame, and with --record the file's end.
    void Finish();

private:
    std::unique_ptr<ReplayRecorder> recorder_;
};
