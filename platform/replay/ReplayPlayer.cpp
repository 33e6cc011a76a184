/*
 * Feeds a recorded run back to the engine frame by frame. FrameBegins loads the frame's line and
 * digest through readThrough, the clock draws its readings from that line, InputTaken swaps in its
 * input, and FrameEnded replays its pauses and actions before it compares digests. A frame without
 * a line runs on predicted readings and empty input. The clock has no state of its own: it moves
 * the player's positions, so it must not outlive the player.
 */
#include "platform/replay/ReplayPlayer.h"

#include "platform/core/Engine.h"

class ReplayPlayer::PlaybackClock final : public Clock {
public:
    explicit PlaybackClock(ReplayPlayer& player) : player_(player) {}
    double monotonicSeconds() const override { return player_.NextMonotonic(); }
    std::chrono::system_clock::time_point wallTime() const override {
        return std::chrono::system_clock::time_point(std::chrono::system_clock::duration(player_.NextWall()));
    }

private:
    ReplayPlayer& player_;
};

namespace {
// The reading at `at`, moving on once it has been read as often as it was recorded; past
// the end the last one stays (the playback reads more often than the run did: it differs,
// and the digests will say how).
template <class T>
T next(const replay::Readings<T>& readings, size_t& at, int& used, T fallback) {
    // Readings of 1.0 twice and 1.5 once come out as 1.0, 1.0, 1.5, and then 1.5 for every further
    // read.
    if (readings.empty()) return fallback;
    if (at >= readings.size()) return readings.back().first;
    T value = readings[at].first;
    if (++used >= readings[at].second) {
        ++at;
        used = 0;
    }
    return value;
}
}  // namespace

ReplayPlayer::ReplayPlayer(ReplayFile& file, Engine* engine)
    : file_(file),
      engine_(engine),
      prediction_{file.header().frameLength, file.header().monoBase, file.header().wallBase},
      predictedMono_(file.header().monoBase),
      lastMono_(file.header().monoBase) {
    // Frame 0 is loaded here, so that clock reads before the first FrameBegins already get the
    // start-up's readings.
    readThrough(0);
    recorded_ = line_ ? &*line_ : nullptr;
}

void ReplayPlayer::readThrough(long frame) {
    try {
        while (!damage_ && !end_) {
            if (!next_) {
                next_ = file_.Next();
                if (!next_) end_ = file_.lastFrame();  // a file that stops early
                continue;
            }
            // The end is taken as soon as it comes next, whatever its frame: with the last line at
            // frame 90 and the end at 100, end_ is 100 from frame 90 on.
            if (next_->kind == ReplayFile::Entry::Kind::End) {
                end_ = next_->frame;
                result_ = std::move(next_->digest);
            } else if (next_->frame <= frame) {
                if (next_->kind == ReplayFile::Entry::Kind::Digest)
                    recordedDigest_ = std::move(next_->digest);
                else
                    line_ = std::move(next_->input);
                next_.reset();
            } else {
                // The entry of a later frame waits in next_ until that frame begins.
                return;
            }
        }
    } catch (const ReplayError& e) {
        damage_ = e.what();
    }
}

bool ReplayPlayer::done(long framesRun) {
    // framesRun must not be ahead of the frame last begun: a later frame's line would be taken
    // here and then dropped by that frame's FrameBegins.
    readThrough(framesRun);
    return damage_ || (end_ && framesRun >= *end_);
}

std::unique_ptr<Clock> ReplayPlayer::MakeClock() {
    return std::make_unique<PlaybackClock>(*this);
}

double ReplayPlayer::NextMonotonic() {
    if (!recorded_) return predictedMono_;
    return next(recorded_->mono, monoAt_, monoUsed_, predictedMono_);
}

std::int64_t ReplayPlayer::NextWall() {
    const std::int64_t predicted = prediction_.wallAt(predictedMono_);
    if (!recorded_) return predicted;
    return next(recorded_->wall, wallAt_, wallUsed_, predicted);
}

void ReplayPlayer::FrameBegins(long frame) {
    // The readings of the frame that ends here fix what the next one is predicted from.
    if (recorded_ && !recorded_->mono.empty())
        lastMono_ = recorded_->mono.back().first;
    else if (!recorded_ && frame_ > 0)
        lastMono_ = predictedMono_;
    frame_ = frame;
    // With a base of 10 and a frame length of 0.5, frames without lines read 10.5, then 11.0; if
    // frame 2 recorded 11.7 instead, frame 3 is predicted as 12.2. This must stay in step with
    // ReplayRecorder::WriteFrame, which leaves out lines on the strength of the same sums.
    predictedMono_ = prediction_.monoAfter(lastMono_);
    // recorded_ points into line_, so lastMono_ had to be settled before this, and recorded_ is
    // set anew below.
    line_.reset();
    recordedDigest_.reset();
    readThrough(frame);
    recorded_ = line_ ? &*line_ : nullptr;
    monoAt_ = wallAt_ = 0;
    monoUsed_ = wallUsed_ = 0;
}

void ReplayPlayer::InputTaken(InputState& input) {
    // Checked before the live input is overwritten; a drag alone does not count.
    if (!input.keys.empty() || !input.taps.empty()) watcherInput_ = true;
    input = recorded_ ? recorded_->input : InputState{};
}

void ReplayPlayer::FrameEnded(long frame) {
    // The pause hooks were raised, and the actions taken, between this frame and the next.
    if (recorded_ && engine_)
        for (bool paused : recorded_->pauses) engine_->RaiseApplicationPause(paused);
    if (recorded_ && actionHandler_)
        for (const std::string& action : recorded_->actions) actionHandler_(action);
    if (divergence_ || !digest_ || !recordedDigest_) return;
    const std::string differences = Differences(digest_(), *recordedDigest_);
    if (!differences.empty()) divergence_ = "frame " + std::to_string(frame) + ": " + differences;
}

std::string ReplayPlayer::Differences(const replay::Digest& played, const replay::Digest& recorded) {
    std::string differences;
    auto differ = [&](const std::string& name, const std::string& now, const std::string& then) {
        differences += (differences.empty() ? "" : "; ") + name + " is " + now + ", recorded " + then;
    };
    // Played {score 40, wind 3} against recorded {drone 2, score 52} gives "drone is missing,
    // recorded 2; score is 40, recorded 52; wind is 3, recorded nothing".
    for (const auto& [name, then] : recorded) {
        auto now = played.find(name);
        if (now == played.end())
            differ(name, "missing", then);
        else if (now->second != then)
            differ(name, now->second, then);
    }
    for (const auto& [name, now] : played)
        if (!recorded.contains(name)) differ(name, now, "nothing");
    return differences;
}
