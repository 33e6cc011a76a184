#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/FrameObserver.h"
#include "platform/replay/ReplayFile.h"

class Engine;

// Repeats a recorded run: the engine reads MakeClock's clock, which hands out the recorded
// readings frame by frame, and the player, attached as the engine's frame observer, puts
// each frame's recorded input in place of the live one and raises the recorded pause
// hooks. It reads the file as the frames go, a line ahead. At every recorded digest it
// compares the game's digest with the recording; the first difference is kept
// (divergence) and the run should stop there, as it should at damage found in the file.
class ReplayPlayer final : public FrameObserver {
public:
    explicit ReplayPlayer(ReplayFile& file, Engine* engine = nullptr);

    std::unique_ptr<Clock> MakeClock();
    void setEngine(Engine* engine) { engine_ = engine; }
    void setDigest(std::function<replay::Digest()> digest) { digest_ = std::move(digest); }
    // Carries out a recorded action (see ReplayRecorder::NoteAction) at its place.
    void setActionHandler(std::function<void(const std::string&)> handler) {
        actionHandler_ = std::move(handler);
    }

    // True once every recorded frame has been played, or once the file is found damaged.
    bool done(long framesRun);
    // "frame 120: score is 40, recorded 52; ..." at the first digest that differs.
    const std::optional<std::string>& divergence() const { return divergence_; }
    // Whether a key or a tap of the watcher came: the live input is set aside for the
    // recorded one, and the window tells of any other key.
    bool watcherInput() const { return watcherInput_; }
    void noteWatcherInput() { watcherInput_ = true; }
    // The file's damage (a ReplayError's message), found as it was read.
    const std::optional<std::string>& damage() const { return damage_; }
    // The run's result from the end line, once done (none for a file that stops early).
    const std::optional<replay::Digest>& result() const { return result_; }
    // "score is 40, recorded 52; drone is ..., recorded ...", or empty when they agree.
    static std::string Differences(const replay::Digest& played, const replay::Digest& recorded);

    void FrameBegins(long frame) override;
    void InputTaken(InputState& input) override;
    void FrameEnded(long frame) override;
    void ApplicationPaused(bool /*paused*/) override {}

private:
    class PlaybackClock;
    double NextMonotonic();
    std::int64_t NextWall();
    // Reads the lines of `frame` (its digest, then its line) and the one after them.
    void readThrough(long frame);

    ReplayFile& file_;
    Engine* engine_;
    replay::Prediction prediction_;
    std::function<replay::Digest()> digest_;
    std::function<void(const std::string&)> actionHandler_;
    std::optional<std::string> divergence_, damage_;
    bool watcherInput_ = false;

    std::optional<ReplayFile::Entry> next_;  // the line read ahead
    std::optional<long> end_;                // the last frame, once the reader got there
    std::optional<replay::Digest> result_;
    std::optional<replay::Frame> line_;             // this frame's line, or none: predicted
    std::optional<replay::Digest> recordedDigest_;  // this frame's digest
    long frame_ = 0;
    const replay::Frame* recorded_ = nullptr;  // line_'s content
    double predictedMono_;
    double lastMono_;
    size_t monoAt_ = 0, wallAt_ = 0;   // positions in the frame's readings
    int monoUsed_ = 0, wallUsed_ = 0;  // reads of the reading at that position
};
