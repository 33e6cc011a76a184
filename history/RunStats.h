#pragma once
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <vector>

#include "history/RunRecord.h"

// The figures of a player's history, as the stats show them.
struct RunStats {
    static constexpr std::size_t kMedianOf = 20;
    static constexpr std::size_t kLastScores = 50;

    std::size_t runsPlayed = 0;
    std::int64_t totalHeight = 0;  // every run's score added up
    std::int64_t coinsEarned = 0;
    std::int64_t coinsSpent = 0;
    std::int64_t continuationsByCoins = 0;
    std::int64_t continuationsByVideo = 0;
    std::int32_t best = 0;
    double medianOfLast = 0;  // the median score of the last kMedianOf runs
    // The UTC days in a row, up to the last one played, with at least one run each.
    int daysInARow = 0;
    std::vector<std::int32_t> lastScores;  // of the last kLastScores runs, the oldest first

    // The figures of the records, given oldest first.
    static RunStats Of(const std::vector<RunRecord>& records);
    // As `drone-climb --stats` prints them.
    void Print(std::ostream& out) const;
    // A header line and a row per record, in the order given, fields as RunRecord names them.
    static void WriteCsv(const std::vector<RunRecord>& records, std::ostream& out);
};
