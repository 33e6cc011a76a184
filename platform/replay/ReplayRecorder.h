#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/FrameObserver.h"
#include "platform/replay/Gzip.h"
#include "platform/replay/RecordingClock.h"
#include "platform/replay/ReplayFormat.h"

// Writes a run to a replay file as it happens (see ReplayFormat.h). Make the engine read
// MakeClock's clock, attach the recorder as the engine's frame observer, and Finish at
// the end. Every line is flushed when written, so a run that dies leaves a replay that
// plays up to its last written frame. A file that cannot be written is a
// std::runtime_error naming it, at the start or at the line that failed.
//
// Besides, the recorder keeps the recording in memory, gzip compressed, up to
// kMaxKeptText bytes of text (some three hours of play in the window; then it stops
// keeping, with a warning): KeepRun hands out the recording up to the end of the frame
// as a whole gzip replay, the run to watch marked in its end line.
class ReplayRecorder final : public FrameObserver, private RecordingClock::Listener {
public:
    static constexpr std::size_t kMaxKeptText = std::size_t{64} << 20;

    // Opens (replacing) the file and writes the header. The header's clock base is taken
    // from `inner`, the clock the recording clock will read.
    ReplayRecorder(const std::filesystem::path& file, replay::Header header, const Clock& inner);
    // A recorder that only keeps the recording in memory.
    ReplayRecorder(replay::Header header, const Clock& inner);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // The clock for the engine: reads `inner` and notes every value.
    std::unique_ptr<Clock> MakeClock();
    // The state recorded every replay::kDigestEvery frames.
    void setDigest(std::function<replay::Digest()> digest) { digest_ = std::move(digest); }

    // Notes an action on the world around the player, taken between this frame and the next.
    void NoteAction(std::string action) { current_.actions.push_back(std::move(action)); }

    bool recordsToFile() const { return file_ != nullptr; }
    // Writes the last frame and the end line with the run's result.
    void Finish(const replay::Digest& result);

    // The game's own count of frames (Time::frameCount), which stands still in the frames an
    // ad covers: KeepRun's first frame is counted so.
    void setGameFrames(std::function<long()> gameFrames) { gameFrames_ = std::move(gameFrames); }
    // Keeps the run that began at the game's frame `firstGameFrame` and ends with this
    // frame: `write` gets the gzip replay of everything recorded up to the end of this
    // frame, with the run's first frame as the end line's mark, at the start of the next
    // frame (or at WriteKept). False, and nothing written, when the memory is no longer
    // recording (it was full) or the run began before the recording.
    using KeptWriter = std::function<void(const std::string& gzip)>;
    bool KeepRun(long firstGameFrame, KeptWriter write);
    // Writes a kept run whose next frame does not come (the program ends).
    void WriteKept();

    void FrameBegins(long frame) override;
    void InputTaken(InputState& input) override;
    void FrameEnded(long frame) override;
    void ApplicationPaused(bool paused) override;

private:
    void NoteMonotonic(double seconds) override;
    void NoteWall(std::int64_t nanoseconds) override;
    void Start(replay::Header header);
    void WriteFrame();
    std::optional<std::string> FrameLine(const replay::Frame& frame, double predictedMono) const;
    void WriteLine(const std::string& line);
    std::optional<long> EngineFrameOf(long gameFrame) const;

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;  // none for a recording in memory only
    std::unique_ptr<Gzip::Writer> kept_;
    const Clock& inner_;
    replay::Prediction prediction_;
    std::function<replay::Digest()> digest_;
    long frame_ = 0;  // the frame whose readings are being noted; 0 before the first
    replay::Frame current_;
    replay::Frame* noting_ = &current_;  // where the clock's readings go
    replay::Frame frameAtItsEnd_;        // the last frame as it ended, before it was drawn
    double lastMono_;
    bool finished_ = false;

    std::function<long()> gameFrames_;
    // From each of these frames on, the engine's frame less the game's, until the next.
    std::vector<std::pair<long, long>> gameFrameOffsets_;
    struct PendingKeep {
        long mark;
        KeptWriter write;
        std::optional<replay::Frame> lastFrame;  // as it ended, with the result's readings
        std::optional<replay::Digest> result;
    };
    std::optional<PendingKeep> pending_;
};
