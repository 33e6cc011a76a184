#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/replay/ReplayRecorder.h"
#include "platform/window/WindowRunner.h"

class Engine;

// The program's replays: `--record FILE` writes a run as it happens, `--replay FILE` plays
// one back and checks it against its recorded digests.
class ReplayModes {
public:
    // A recorder for a run that starts now, into the file or else in memory only: the header
    // names the program's version, the seed, the first scene, the mode ("headless",
    // "script" or "window"), the active ad settings and the stored preferences as they are
    // before the run. Throws std::runtime_error when the file cannot be written.
    static std::unique_ptr<ReplayRecorder> StartRecording(const std::optional<std::filesystem::path>& file,
                                                          std::uint32_t seed, const std::string& scene,
                                                          const std::string& mode, const Clock& inner);
    // Attaches the recorder to the run's engine, with the game's digest.
    static void Attach(ReplayRecorder& recorder, Engine& engine);

    // Plays the replay on a scratch copy of its stored data: headless as fast as it goes, or
    // with `watch` in the window at the pace of its frames, under `hitboxes`; `loadScenes`
    // registers the program's scenes. Prints the result; returns 0 when the run repeated (or
    // the watcher closed the window; a replay that stops early says so), 1 when it diverged
    // or game code threw, 2 when the file cannot be played, 128 plus the signal's number
    // after a stop signal.
    static int Play(const std::filesystem::path& file, bool watch, const HitboxOverlay& hitboxes,
                    const std::function<void(Engine&)>& loadScenes);
};
