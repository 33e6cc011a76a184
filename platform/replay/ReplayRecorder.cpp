#include "platform/replay/ReplayRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {
template <class T>
void note(replay::Readings<T>& readings, T value) {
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
    header.monoBase = inner.monotonicSeconds();
    header.wallBase = inner.wallTime().time_since_epoch().count();
    prediction_ = {header.frameLength, header.monoBase, header.wallBase};
    lastMono_ = header.monoBase;
    file_ = std::fopen(file.c_str(), "w");
    if (!file_)
        throw std::runtime_error("cannot write the replay " + file.string() + ": " + std::strerror(errno));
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
    note(current_.mono, seconds);
}

void ReplayRecorder::NoteWall(std::int64_t nanoseconds) {
    note(current_.wall, nanoseconds);
}

void ReplayRecorder::FrameBegins(long frame) {
    WriteFrame();
    frame_ = frame;
}

void ReplayRecorder::InputTaken(InputState& input) {
    current_.input = input;
}

void ReplayRecorder::FrameEnded(long frame) {
    if (!digest_ || frame % replay::kDigestEvery != 0) return;
    nlohmann::json digest = digest_();
    WriteLine(nlohmann::json{{"f", frame}, {"digest", digest}}.dump());
}

void ReplayRecorder::ApplicationPaused(bool paused) {
    current_.pauses.push_back(paused);
}

void ReplayRecorder::WriteFrame() {
    replay::Frame frame = std::move(current_);
    current_ = {};
    const double predictedMono = prediction_.monoAfter(lastMono_);
    if (!frame.mono.empty()) lastMono_ = frame.mono.back().first;
    // Frame 0 (the start-up) is always written: it fixes the readings everything after
    // it is predicted from.
    const bool predicted =
        frame_ > 0 && frame.input.empty() && frame.pauses.empty() && frame.actions.empty() &&
        frame.mono.size() == 1 && frame.mono[0].first == predictedMono &&
        std::all_of(frame.wall.begin(), frame.wall.end(),
                    [&](const auto& r) { return r.first == prediction_.wallAt(predictedMono); });
    if (predicted) return;
    nlohmann::json line = frame.input.ToJson();
    line["f"] = frame_;
    if (!frame.mono.empty()) line["mono"] = readingsJson(frame.mono);
    if (!frame.wall.empty()) line["wall"] = readingsJson(frame.wall);
    if (!frame.pauses.empty()) line["pause"] = frame.pauses;
    if (!frame.actions.empty()) line["act"] = frame.actions;
    WriteLine(line.dump());
}

void ReplayRecorder::Finish(const replay::Digest& result) {
    if (finished_) return;
    finished_ = true;
    WriteFrame();
    WriteLine(nlohmann::json{{"end", frame_}, {"result", result}}.dump());
}

void ReplayRecorder::WriteLine(const std::string& line) {
    if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF || std::fflush(file_) != 0)
        throw std::runtime_error("cannot write the replay " + path_.string() + ": " + std::strerror(errno));
}
