#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Input.h"

// A replay is a file of JSON lines, flushed line by line while the run goes on:
//
//   {"replay":"drone-climb","format":1,"version":..,"simulation":..,"seed":..,"scene":..,"mode":..,["daily":..,]
//    "frameLength":..,"clockBase":{"mono":..,"wall":..},"ads":{..},"prefs":".."|null}
//   {"f":N,"mono":[[seconds,reads],..],"wall":[[nanoseconds,reads],..],
//    "keys":["left"],"taps":[[x,y]],"drag":[x,y],"pause":[true],"act":[".."]}
//                                                               one line per frame that needs one
//   (the frame's input, here "keys", "taps" and "drag", is InputState's JSON: the replay
//   stores it as it is, among its own members)
//   {"f":N,"digest":{"name":"value",..}}                        every kDigestEvery frames
//   {"end":N,"result":{..}}                                     when the run ended normally
//   {"end":N,"mark":M,"result":{..}}   a kept run's replay (ReplayRecorder::KeepRun): the
//                                      recording from the program's start to the run's end,
//                                      M the run's first frame, from which it is watched
//
// A frame needs no line when it had no input and every clock reading in it was the
// predicted one (replay::Prediction): a headless run's file holds little but its input.
// Clock readings are kept in the order the engine took them, runs of equal values
// collapsed, so playing back hands the run exactly the times it saw.
namespace replay {

constexpr int kFormat = 1;
constexpr const char* kMagic = "drone-climb";
constexpr long kDigestEvery = 60;

// The state of a run that the game names (the drone, the course, the score...), compared
// between a recording and its playback.
using Digest = std::map<std::string, std::string>;

struct Header {
    int format = kFormat;
    std::string version;
    // The game's simulation version: which rules turned the input into the run. A replay of
    // one version cannot be played by another; replays made before the field was written are 1.
    int simulation = 1;
    std::uint32_t seed = 0;
    std::string scene;  // the first scene
    std::string mode;   // "headless", "script" or "window"
    double frameLength = 1.0 / 60.0;
    double monoBase = 0;               // the clock's readings when the recording began
    std::int64_t wallBase = 0;         // nanoseconds since the epoch
    std::string ads;                   // the ad settings as a JSON object
    std::optional<std::string> prefs;  // the preference file's text when the run began
    std::optional<std::string> daily;  // the daily course's date that every run climbed; none when drawn
};

template <class T>
using Readings = std::vector<std::pair<T, int>>;  // value, number of reads in a row

struct Frame {
    Readings<double> mono;
    Readings<std::int64_t> wall;
    InputState input;
    std::vector<bool> pauses;  // application pause hooks raised after the frame, before the next
    // What changed the world around the player after the frame, before the next (a play
    // script's commands for the ads and the dialog), in the runner's own words.
    std::vector<std::string> actions;
};

// What the clock is expected to read in a frame nobody wrote down.
struct Prediction {
    double frameLength;
    double monoBase;
    std::int64_t wallBase;

    double monoAfter(double previous) const { return previous + frameLength; }
    std::int64_t wallAt(double mono) const {
        using namespace std::chrono;
        return wallBase + duration_cast<system_clock::duration>(duration<double>(mono - monoBase)).count();
    }
};

}  // namespace replay
