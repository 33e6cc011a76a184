#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/FrameObserver.h"
#include "platform/replay/RecordingClock.h"
#include "platform/replay/ReplayFormat.h"

// Writes a run to a replay file as it happens (see ReplayFormat.h). Make the engine read
// MakeClock's clock, attach the recorder as the engine's frame observer, and Finish at
// the end. Every line is flushed when written, so a run that dies leaves a replay that
// plays up to its last written frame. A file that cannot be written is a
// std::runtime_error naming it, at the start or at the line that failed.
class ReplayRecorder final : public FrameObserver, private RecordingClock::Listener {
public:
    // Opens (replacing) the file and writes the header. The header's clock base is taken
    // from `inner`, the clock the recording clock will read.
    ReplayRecorder(const std::filesystem::path& file, replay::Header header, const Clock& inner);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // The clock for the engine: reads `inner` and notes every value.
    std::unique_ptr<Clock> MakeClock();
    // The state recorded every replay::kDigestEvery frames.
    void setDigest(std::function<replay::Digest()> digest) { digest_ = std::move(digest); }

    // Notes an action on the world around the player, taken between this frame and the next.
    void NoteAction(std::string action) { current_.actions.push_back(std::move(action)); }

    // Writes the last frame and the end line with the run's result.
    void Finish(const replay::Digest& result);

    void FrameBegins(long frame) override;
    void InputTaken(InputState& input) override;
    void FrameEnded(long frame) override;
    void ApplicationPaused(bool paused) override;

private:
    void NoteMonotonic(double seconds) override;
    void NoteWall(std::int64_t nanoseconds) override;
    void WriteFrame();
    void WriteLine(const std::string& line);

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    const Clock& inner_;
    replay::Prediction prediction_;
    std::function<replay::Digest()> digest_;
    long frame_ = 0;  // the frame whose readings are being noted; 0 before the first
    replay::Frame current_;
    double lastMono_;
    bool finished_ = false;
};
