/*
 * Turns a list of run records into summary figures, a text listing and a CSV export. Of() sums the
 * totals in one pass, takes the end of the list for the recent scores and the median, then reduces
 * the runs to distinct day numbers to count the streak. It depends on the records being ordered
 * oldest first, because "last" here means the end of the vector. Print() shows what Of() stored,
 * while WriteCsv() works from the records themselves.
 */
#include "history/RunStats.h"

#include <algorithm>
#include <cstdio>

#include "platform/system/DecimalText.h"

namespace {
// Days since 1970-01-01 of a "YYYY-MM-DD" date (the civil calendar, proleptic Gregorian).
long dayNumber(const std::string& date) {
    int y = 0, m = 0, d = 0;
    // Text that does not yield three numbers counts as day 0, the same value as 1970-01-01.
    if (std::sscanf(date.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3) return 0;
    // Years are counted from March, so a leap day falls at the very end of its year and needs no
    // special case. 2024-02-29 becomes day 365 of year 2023 and gives 19782; 2024-03-01 becomes
    // day 0 of year 2024 and gives 19783.
    y -= m <= 2;
    // Integer division truncates toward zero, so negative years are shifted by 399 first to round
    // down.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

double median(std::vector<std::int32_t> scores) {
    if (scores.empty()) return 0;
    std::sort(scores.begin(), scores.end());
    const std::size_t mid = scores.size() / 2;
    // An even count averages the two middle scores: 3, 8, 10, 20 gives 9. The cast comes before
    // the addition so that two large scores cannot overflow 32 bits.
    return scores.size() % 2 ? scores[mid] : (static_cast<double>(scores[mid - 1]) + scores[mid]) / 2;
}

// A CSV field: quoted, with its quotes doubled, when it holds a comma, a quote or a line break.
std::string field(const std::string& value) {
    if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
    std::string quoted = "\"";
    for (char c : value) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}
}  // namespace

RunStats RunStats::Of(const std::vector<RunRecord>& records) {
    RunStats stats;
    stats.runsPlayed = records.size();
    for (const RunRecord& r : records) {
        stats.totalHeight += r.score;
        stats.coinsEarned += r.coinsPicked;
        stats.coinsSpent += r.coinsSpent;
        stats.continuationsByCoins += r.continuationsByCoins;
        stats.continuationsByVideo += r.continuationsByVideo;
        stats.best = std::max(stats.best, r.score);
    }
    // The min keeps the unsigned subtraction from wrapping when there are fewer records than
    // wanted: 3 records start at index 0, 60 records at index 10.
    const std::size_t lastFrom = records.size() - std::min(records.size(), kLastScores);
    for (std::size_t i = lastFrom; i < records.size(); ++i) stats.lastScores.push_back(records[i].score);
    const std::size_t medianFrom = records.size() - std::min(records.size(), kMedianOf);
    std::vector<std::int32_t> recent;
    for (std::size_t i = medianFrom; i < records.size(); ++i) recent.push_back(records[i].score);
    stats.medianOfLast = median(std::move(recent));
    std::vector<long> days;
    for (const RunRecord& r : records) days.push_back(dayNumber(r.day()));
    std::sort(days.begin(), days.end());
    // unique() only drops equal neighbours, so the sort must come first; several runs on one day
    // then count once.
    days.erase(std::unique(days.begin(), days.end()), days.end());
    if (!days.empty()) {
        stats.daysInARow = 1;
        // Walks back from the latest day played until a gap: days 10, 11, 13, 14, 15 give 3.
        // Today's date plays no part.
        for (std::size_t i = days.size() - 1; i > 0 && days[i - 1] == days[i] - 1; --i) ++stats.daysInARow;
    }
    return stats;
}

void RunStats::Print(std::ostream& out) const {
    out << "runs played       " << runsPlayed << "\n"
        << "total height      " << totalHeight << "\n"
        << "coins earned      " << coinsEarned << "\n"
        << "coins spent       " << coinsSpent << "\n"
        << "continuations     " << continuationsByCoins + continuationsByVideo << " (coins "
        << continuationsByCoins << ", video " << continuationsByVideo << ")\n"
        << "best              " << best << "\n"
        << "median of last " << kMedianOf << " " << DecimalText::Shortest(medianOfLast) << "\n"
        << "days in a row     " << daysInARow << "\n"
        << "last " << kLastScores << " scores   ";
    for (std::size_t i = 0; i < lastScores.size(); ++i) out << (i ? " " : "") << lastScores[i];
    out << "\n";
}

void RunStats::WriteCsv(const std::vector<RunRecord>& records, std::ostream& out) {
    out << "id,utc,mode,daily_date,course_seed,score,best_before,coins_picked,coins_spent,continuations_"
           "coins,"
           "continuations_video,game_time,frames,version,simulation_version,assists,replay,abandoned\n";
    for (const RunRecord& r : records) {
        // The values must follow the order of the header's columns, since nothing else ties the
        // two together.
        out << r.id << ',' << field(r.utc) << ',' << RunRecord::ModeName(r.mode) << ',' << field(r.dailyDate)
            << ',' << r.courseSeed << ',' << r.score << ',' << r.bestBefore << ',' << r.coinsPicked << ','
            << r.coinsSpent << ',' << r.continuationsByCoins << ',' << r.continuationsByVideo << ','
            << DecimalText::Shortest(r.gameTime) << ',' << r.frames << ',' << field(r.version) << ','
            << r.simulationVersion << ',' << field(r.assists) << ',' << field(r.replayName) << ','
            << (r.abandoned ? 1 : 0) << '\n';
    }
}
