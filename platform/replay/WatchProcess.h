#pragma once
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/FrameService.h"

// Plays replays in a process of the program's own (`PROGRAM --replay FILE --watch`), in a
// window of its own over the game's, on a scratch copy of the recorded data, so that the
// game's own data, clock and engine are never touched. While one plays, the service covers
// the game, which stands still; at its end `ended` is told, in a frame, nothing when it
// played (or the watcher ended it with a key or a tap) or why not: the program's own words
// ("the replay diverged at frame 300: ...").
class WatchProcess final : public FrameService {
public:
    using Ended = std::function<void(std::optional<std::string> problem)>;

    explicit WatchProcess(std::filesystem::path program) : program_(std::move(program)) {}
    ~WatchProcess() override;
    WatchProcess(const WatchProcess&) = delete;
    WatchProcess& operator=(const WatchProcess&) = delete;

    // Starts the replay's process; false (and `ended` never told) when one plays already or
    // the process cannot start (a warning says why).
    bool Start(const std::filesystem::path& replay, Ended ended);
    bool watching() const { return pid_ > 0; }

    void BeforeFrame() override;
    bool CoversGame() const override { return watching(); }
    void HandleCoveredInput(const InputState& /*input*/) override {}

private:
    void drainErrors();

    std::filesystem::path program_;
    pid_t pid_ = -1;
    int errors_ = -1;  // the read end of its standard error
    std::string errorText_;
    Ended ended_;
};
