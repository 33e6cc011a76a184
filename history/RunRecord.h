#pragma once
#include <cstdint>
#include <string>

// One run as the history keeps it: written once, when the run ends (game over, or left
// through the pause screen's Menu or by quitting: abandoned), never changed afterwards.
struct RunRecord {
    enum class Mode { Normal, Daily };

    std::int64_t id = 0;  // given by the history, rising with every run; 0 until added
    std::string utc;      // when the run ended, "YYYY-MM-DDTHH:MM:SSZ"
    Mode mode = Mode::Normal;
    std::string dailyDate;  // the daily course's date, "YYYY-MM-DD"; empty for a normal run
    std::uint32_t courseSeed = 0;
    std::int32_t score = 0;
    std::int32_t bestBefore = 0;  // the best score when the run began
    std::int32_t coinsPicked = 0;
    std::int32_t coinsSpent = 0;
    std::int32_t continuationsByCoins = 0;
    std::int32_t continuationsByVideo = 0;
    double gameTime = 0;  // seconds of game time from the run's first frame to its end
    std::int64_t frames = 0;
    std::string version;  // the program's
    std::int32_t simulationVersion = 0;
    std::string assists;     // the assists that were on, comma-separated; none yet
    std::string replayName;  // the file name of its replay in the data folder; empty for none
    bool abandoned = false;

    bool continued() const { return continuationsByCoins + continuationsByVideo > 0; }
    // The UTC day the run ended, "YYYY-MM-DD".
    std::string day() const { return utc.substr(0, 10); }
    static const char* ModeName(Mode mode) { return mode == Mode::Daily ? "daily" : "normal"; }
};
