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
// hooks. At every recorded digest it compares the game's digest with the recording; the
// first difference is kept (divergence) and the run should stop there.
class ReplayPlayer final : public FrameObserver {
public:
    ReplayPlayer(const ReplayFile& file, Engine* engine = nullptr);

    std::unique_ptr<Clock> MakeClock();
    void setEngine(Engine* engine) { engine_ = engine; }
    void setDigest(std::function<replay::Digest()> digest) { digest_ = std::move(digest); }
    // Carries out a recorded action (see ReplayRecorder::NoteAction) at its place.
    void setActionHandler(std::function<void(const std::string&)> handler) {
        actionHandler_ = std::move(handler);
    }

    // True once every recorded frame has been played.
    bool done(long framesRun) const { return framesRun >= file_.lastFrame; }
    // "frame 120: score is 40, recorded 52; ..." at the first digest that differs.
    const std::optional<std::string>& divergence() const { return divergence_; }
    // Whether a key or a tap of the watcher came (and was set aside for the recorded input).
    bool liveInputSeen() const { return liveInputSeen_; }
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

    const ReplayFile& file_;
    Engine* engine_;
    replay::Prediction prediction_;
    std::function<replay::Digest()> digest_;
    std::function<void(const std::string&)> actionHandler_;
    std::optional<std::string> divergence_;
    bool liveInputSeen_ = false;

    long frame_ = 0;
    const replay::Frame* recorded_ = nullptr;  // this frame's line, or none: predicted
    double predictedMono_;
    double lastMono_;
    size_t monoAt_ = 0, wallAt_ = 0;   // positions in the frame's readings
    int monoUsed_ = 0, wallUsed_ = 0;  // reads of the reading at that position
};
