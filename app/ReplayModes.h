#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/window/WindowRunner.h"

class Engine;

// The program's replays: `--record FILE` writes a run as it happens, `--replay FILE` plays
// one back and checks it against its recorded digests.
class ReplayModes {
public:
    // Plays the replay on a scratch copy of its stored data: headless as fast as it goes, or
    // with `watch` in the window at the pace of its frames, under `hitboxes`; `loadScenes`
    // registers the program's scenes. Prints the result; returns 0 when the run repeated (or
    // the watcher closed the window; a replay that stops early says so), 1 when it diverged
    // or game code threw, 2 when the file cannot be played, 128 plus the signal's number
    // after a stop signal.
    static int Play(const std::filesystem::path& file, bool watch, const HitboxOverlay& hitboxes,
                    const std::function<void(Engine&)>& loadScenes);
};
