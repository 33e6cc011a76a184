#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/DailyCourse.h"
#include "game/Simulation.h"
#include "history/RunHistory.h"
#include "history/RunRecord.h"
#include "screens/KeptReplays.h"

// Runs put into the run history of the test's data folder, as the game records them.
namespace records_test {
constexpr std::int32_t kSimulation = Simulation::kVersion;

struct PastRun {
    std::int32_t score;
    std::string day;                     // "YYYY-MM-DD"
    std::string dailyDate = {};          // a daily run's course date; empty for a normal run
    int continuations = 0;               // by coins
    const char* replay = "run-kept.gz";  // "" for none kept
    std::int32_t simulation = kSimulation;
    bool replayOnDisk = true;  // its file is in the data folder (empty: the test plays none)
};

// The UTC day `days` before today by the engine's clock, "YYYY-MM-DD".
inline std::string daysAgo(int days) {
    const CourseDate today = CourseDate::Today();
    const std::chrono::sys_days day =
        std::chrono::sys_days(std::chrono::year{today.year} / today.month / today.day) -
        std::chrono::days(days);
    const std::chrono::year_month_day ymd(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

inline void add(const PastRun& run) {
    RunRecord record;
    record.utc = run.day + "T12:00:00Z";
    if (!run.dailyDate.empty()) {
        record.mode = RunRecord::Mode::Daily;
        record.dailyDate = run.dailyDate;
    }
    record.score = run.score;
    record.coinsPicked = run.score / 40;
    record.coinsSpent = 50 * run.continuations;
    record.continuationsByCoins = run.continuations;
    record.simulationVersion = run.simulation;
    record.replayName = run.replay;
    record.frames = run.score * 3;
    if (const auto path = KeptReplays::PathOf(run.replay); path && run.replayOnDisk) {
        std::filesystem::create_directories(path->parent_path());
        std::ofstream{*path};
    }
    RunHistory::shared().Add(record);
}
}  // namespace records_test
