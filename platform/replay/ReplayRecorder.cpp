/*
 * Records a run as JSON lines, to a file if there is one and to a compressed copy in memory. What
 * happens in a frame gathers in current_ and is written only when the next frame begins, so pauses
 * and actions that come between two frames belong to the earlier one. Frames that playback can
 * predict get no line. KeepRun asks for a replay that stops at the end of a run: FrameEnded takes
 * a snapshot of the last frame, and WriteKept joins it and an end line to the copy in memory while
 * the recording goes on.
 */
#include "platform/replay/ReplayRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/system/FileText.h"
#include "platform/system/PlatformLog.h"

namespace {
template <class T>
void note(replay::Readings<T>& readings, T value) {
    // Only neighbours are merged: 1.0, 1.0, 1.5, 1.0 becomes (1.0, 2), (1.5, 1), (1.0, 1), which
    // keeps the order of the reads.
    if (!readings.empty() && readings.back().first == value)
        ++readings.back().second;
    else
        readings.emplace_back(value, 1);
}

template <class T>
nlohmann::json readingsJson(const replay::Readings<T>& readings) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& [value, reads] : readings) out.push_back({value, reads});
    return out;
}
}  // namespace

ReplayRecorder::ReplayRecorder(const std::filesystem::path& file, replay::Header header, const Clock& inner)
    : path_(file), inner_(inner) {
    file_ = std::fopen(file.c_str(), "w");
    if (!file_)
        throw std::runtime_error("cannot write the replay " + file.string() + ": " + std::strerror(errno));
    Start(std::move(header));
}

ReplayRecorder::ReplayRecorder(replay::Header header, const Clock& inner) : path_("(memory)"), inner_(inner) {
    Start(std::move(header));
}

void ReplayRecorder::Start(replay::Header header) {
    // Read from the inner clock directly, so that the base readings are not noted as reads of
    // frame 0.
    header.monoBase = inner_.monotonicSeconds();
    header.wallBase = inner_.wallTime().time_since_epoch().count();
    prediction_ = {header.frameLength, header.monoBase, header.wallBase};
    lastMono_ = header.monoBase;
    // Has to exist before the header is written below, or the copy in memory would lack its first
    // line.
    kept_ = std::make_unique<Gzip::Writer>();
    // The ad settings are parsed so that they land as an object, not as a quoted string; text that
    // is not JSON throws here. "prefs" is null when there are none, while "daily" is left out.
    nlohmann::json line = {
        {"replay", replay::kMagic},
        {"format", header.format},
        {"version", header.version},
        {"simulation", header.simulation},
        {"seed", header.seed},
        {"scene", header.scene},
        {"mode", header.mode},
        {"frameLength", header.frameLength},
        {"clockBase", {{"mono", header.monoBase}, {"wall", header.wallBase}}},
        {"ads", nlohmann::json::parse(header.ads.empty() ? "{}" : header.ads)},
        {"prefs", header.prefs ? nlohmann::json(*header.prefs) : nlohmann::json(nullptr)},
    };
    if (header.daily) line["daily"] = *header.daily;
    WriteLine(line.dump());
}

ReplayRecorder::~ReplayRecorder() {
    if (file_) std::fclose(file_);
}

std::unique_ptr<Clock> ReplayRecorder::MakeClock() {
    return std::make_unique<RecordingClock>(inner_, static_cast<RecordingClock::Listener&>(*this));
}

void ReplayRecorder::NoteMonotonic(double seconds) {
    // Goes through noting_, not current_, because WriteKept points it at the kept frame for a
    // moment.
    note(noting_->mono, seconds);
}

void ReplayRecorder::NoteWall(std::int64_t nanoseconds) {
    note(noting_->wall, nanoseconds);
}

void ReplayRecorder::FrameBegins(long frame) {
    // Must come before WriteFrame, which would add the last frame's full line to the copy and move
    // lastMono_ on; WriteKept also needs the old frame_.
    if (pending_ && pending_->lastFrame) WriteKept();
    WriteFrame();
    frame_ = frame;
}

void ReplayRecorder::InputTaken(InputState& input) {
    current_.input = input;
}

void ReplayRecorder::FrameEnded(long frame) {
    if (gameFrames_) {
        // An entry is added only when the offset changes. If engine frame 5 is game frame 3, (5,
        // 2) is stored; if the game then stands still at 5 during engine frame 8, (8, 3) follows.
        const long offset = frame - gameFrames_();
        if (gameFrameOffsets_.empty() || gameFrameOffsets_.back().second != offset)
            gameFrameOffsets_.emplace_back(frame, offset);
    }
    if (pending_ && !pending_->lastFrame) {
        // The digest comes before the snapshot, so that any clock reads it makes are part of the
        // kept frame.
        if (digest_) pending_->result = digest_();
        pending_->lastFrame = current_;
    }
    frameAtItsEnd_ = current_;
    if (!digest_ || frame % replay::kDigestEvery != 0) return;
    nlohmann::json digest = digest_();
    // This goes out before the frame's own line, which waits for the next FrameBegins: a frame's
    // digest precedes its input in the file.
    WriteLine(nlohmann::json{{"f", frame}, {"digest", digest}}.dump());
}

void ReplayRecorder::ApplicationPaused(bool paused) {
    current_.pauses.push_back(paused);
}

void ReplayRecorder::WriteFrame() {
    const replay::Frame frame = std::move(current_);
    // A moved-from frame has no promised content, so it is emptied explicitly.
    current_ = {};
    const double predictedMono = prediction_.monoAfter(lastMono_);
    // Moves on even when no line is written, as the player's lastMono_ does for a frame without
    // one.
    if (!frame.mono.empty()) lastMono_ = frame.mono.back().first;
    if (const auto line = FrameLine(frame, predictedMono)) WriteLine(*line);
}

std::optional<std::string> ReplayRecorder::FrameLine(const replay::Frame& frame, double predictedMono) const {
    // Frame 0 (the start-up) is always written: it fixes the readings everything after
    // it is predicted from.
    const bool predicted =
        frame_ > 0 && frame.input.empty() && frame.pauses.empty() && frame.actions.empty() &&
        frame.mono.size() == 1 && frame.mono[0].first == predictedMono &&
        std::all_of(frame.wall.begin(), frame.wall.end(),
                    [&](const auto& r) { return r.first == prediction_.wallAt(predictedMono); });
    // One entry in mono means one value, read any number of times. A frame that never read the
    // monotonic clock is not predicted and gets a line, because playback takes a missing line to
    // mean that one frame length went by.
    if (predicted) return std::nullopt;
    nlohmann::json line = frame.input.ToJson();
    line["f"] = frame_;
    if (!frame.mono.empty()) line["mono"] = readingsJson(frame.mono);
    if (!frame.wall.empty()) line["wall"] = readingsJson(frame.wall);
    if (!frame.pauses.empty()) line["pause"] = frame.pauses;
    if (!frame.actions.empty()) line["act"] = frame.actions;
    return line.dump();
}

void ReplayRecorder::Finish(const replay::Digest& result) {
    if (finished_) return;
    finished_ = true;
    // A pending keep has to go through WriteKept before this point: afterwards the copy has an end
    // line of its own and lastMono_ has moved on.
    WriteFrame();
    WriteLine(nlohmann::json{{"end", frame_}, {"result", result}}.dump());
}

void ReplayRecorder::WriteLine(const std::string& line) {
    if (kept_) {
        // The added 1 is the newline. Once over the limit the whole copy is dropped for good, and
        // KeepRun returns false from then on; the file is still written.
        if (kept_->textBytes() + line.size() + 1 > kMaxKeptText) {
            PlatformLog::Warning("the recording in memory is full (" + FileText::SizeText(kMaxKeptText) +
                                 "): the runs from now on are kept without their replays");
            kept_.reset();
        } else {
            kept_->Append(line);
            kept_->Append("\n");
        }
    }
    if (!file_) return;
    if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF || std::fflush(file_) != 0)
        throw std::runtime_error("cannot write the replay " + path_.string() + ": " + std::strerror(errno));
}

std::optional<long> ReplayRecorder::EngineFrameOf(long gameFrame) const {
    // Each offset holds from its engine frame up to the next entry's. With (5, 2) and (8, 3), game
    // frame 4 is engine frame 6, while game frame 6 fails the first entry (8 is not below 8) and
    // gives 9 from the second.
    for (std::size_t i = 0; i < gameFrameOffsets_.size(); ++i) {
        const long frame = gameFrame + gameFrameOffsets_[i].second;
        const bool beforeNext = i + 1 == gameFrameOffsets_.size() || frame < gameFrameOffsets_[i + 1].first;
        if (frame >= gameFrameOffsets_[i].first && beforeNext) return frame;
    }
    // Not counted yet: the run began in the frame going on.
    if (gameFrames_ && gameFrame == gameFrames_()) return frame_;
    return std::nullopt;
}

bool ReplayRecorder::KeepRun(long firstGameFrame, KeptWriter write) {
    const std::optional<long> mark =
        gameFrames_ ? EngineFrameOf(firstGameFrame) : std::optional(firstGameFrame);
    // Frame 0 is the start-up, so no run can begin there. A mark beyond frame_ is a game frame not
    // reached yet.
    if (!kept_ || !mark || *mark < 1 || *mark > frame_) return false;
    // Replaces a request still pending, whose writer is then not called.
    pending_ = PendingKeep{.mark = *mark, .write = std::move(write), .lastFrame = {}, .result = {}};
    return true;
}

void ReplayRecorder::WriteKept() {
    if (!pending_) return;
    if (!pending_->lastFrame) {
        // Kept after its last frame (as the program quits): the state now, read as if at
        // the frame's end.
        pending_->lastFrame = frameAtItsEnd_;
        // Clock reads made by the digest go to the kept frame, not to the frame going on; noting_
        // must be back on current_ before pending_ is emptied.
        noting_ = &*pending_->lastFrame;
        if (digest_) pending_->result = digest_();
        noting_ = &current_;
    }
    PendingKeep keep = std::move(*pending_);
    pending_.reset();
    // The copy may have hit its limit since KeepRun agreed; the writer is then not called.
    if (!kept_) return;
    // The last frame's readings up to its end and the result's: a playback reads the result
    // there, whatever the window read afterwards to draw the frame.
    const auto lastFrameLine = FrameLine(*keep.lastFrame, prediction_.monoAfter(lastMono_));
    std::string tail = lastFrameLine ? *lastFrameLine + "\n" : "";
    tail +=
        nlohmann::json{
            {"end", frame_}, {"mark", keep.mark}, {"result", keep.result.value_or(replay::Digest{})}}
            .dump();
    tail += "\n";
    keep.write(kept_->FileWith(tail));
}
