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

ReplayPlayer::ReplayPlayer(const ReplayFile& file, Engine* engine)
    : file_(file),
      engine_(engine),
      prediction_{file.header.frameLength, file.header.monoBase, file.header.wallBase},
      predictedMono_(file.header.monoBase),
      lastMono_(file.header.monoBase) {
    auto start = file_.frames.find(0);
    recorded_ = start == file_.frames.end() ? nullptr : &start->second;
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
    predictedMono_ = prediction_.monoAfter(lastMono_);
    auto it = file_.frames.find(frame);
    recorded_ = it == file_.frames.end() ? nullptr : &it->second;
    monoAt_ = wallAt_ = 0;
    monoUsed_ = wallUsed_ = 0;
}

void ReplayPlayer::InputTaken(InputState& input) {
    if (!input.frameKeys.empty() || !input.frameTaps.empty()) liveInputSeen_ = true;
    input.frameKeys.clear();
    input.frameTaps.clear();
    input.frameDrag.reset();
    if (!recorded_) return;
    input.frameKeys.insert(recorded_->keys.begin(), recorded_->keys.end());
    input.frameTaps = recorded_->taps;
    input.frameDrag = recorded_->drag;
}

void ReplayPlayer::FrameEnded(long frame) {
    // The pause hooks were raised, and the actions taken, between this frame and the next.
    if (recorded_ && engine_)
        for (bool paused : recorded_->pauses) engine_->RaiseApplicationPause(paused);
    if (recorded_ && actionHandler_)
        for (const std::string& action : recorded_->actions) actionHandler_(action);
    if (divergence_ || !digest_) return;
    auto it = file_.digests.find(frame);
    if (it == file_.digests.end()) return;
    const std::string differences = Differences(digest_(), it->second);
    if (!differences.empty()) divergence_ = "frame " + std::to_string(frame) + ": " + differences;
}

std::string ReplayPlayer::Differences(const replay::Digest& played, const replay::Digest& recorded) {
    std::string differences;
    auto differ = [&](const std::string& name, const std::string& now, const std::string& then) {
        differences += (differences.empty() ? "" : "; ") + name + " is " + now + ", recorded " + then;
    };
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
