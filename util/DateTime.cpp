/*
 * Converts between calendar fields, system clock instants and a single tick count from year 1. The
 * constructor and FromTicks check their input, and the other factories end in FromTicks, so a
 * stored count lies between 0 and kMaxTicks. The date getters rely on that when they divide ticks
 * into days.
 */
#include "util/DateTime.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>
#include <string>

#include "platform/core/Clock.h"

namespace {
using namespace std::chrono;

// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDays = DateTime::kUnixEpochTicks / DateTime::kTicksPerDay;

// Ticks are not negative here, so the division rounds down to the start of the day. Day 719162
// less kEpochDays is 0, which chrono reads as 1970-01-01.
year_month_day dateOf(std::int64_t ticks) {
    return year_month_day{sys_days{days{ticks / DateTime::kTicksPerDay - kEpochDays}}};
}
}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, Kind kind) : kind_(kind) {
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    if (year < 1 || year > 9999 || !date.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        throw std::out_of_range("not a valid date and time: " + std::to_string(year) + "-" +
                                std::to_string(month) + "-" + std::to_string(day) + " " +
                                std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                                std::to_string(second));
    const std::int64_t dayNumber = sys_days{date}.time_since_epoch().count() + kEpochDays;
    // The seconds of a day reach at most 86399, which fits an int; the multiplication by
    // kTicksPerSecond is then done in 64 bits. 1970-01-02 00:00:01 gives 719163 days plus 10000000
    // ticks.
    ticks_ = dayNumber * kTicksPerDay + ((hour * 60 + minute) * 60 + second) * kTicksPerSecond;
}

DateTime DateTime::FromTicks(std::int64_t ticks, Kind kind) {
    if (ticks < 0 || ticks > kMaxTicks)
        throw std::out_of_range("ticks " + std::to_string(ticks) +
                                " lie outside the range of a date and time");
    return DateTime(ticks, kind);
}

DateTime DateTime::FromTimePoint(system_clock::time_point instant, Kind kind) {
    // floor rounds towards the past, also before 1970: half a tick before the epoch becomes -1,
    // where a plain cast would give 0.
    const auto sinceEpoch =
        floor<duration<std::int64_t, std::ratio<1, kTicksPerSecond>>>(instant.time_since_epoch());
    const DateTime utc = FromTicks(kUnixEpochTicks + sinceEpoch.count(), Kind::Utc);
    // Unspecified gets the same ticks as Utc; just the kind differs.
    if (kind != Kind::Local) return FromTicks(utc.ticks_, kind);

    // The device's time zone may change while the program runs, so it is read each time.
    tzset();
    // Each term is divided before subtracting, so the result rounds down for instants before 1970
    // too. Half a second before the epoch gives -1, and the remaining 5000000 ticks are added back
    // below.
    const std::time_t seconds = utc.ticks_ / kTicksPerSecond - kUnixEpochTicks / kTicksPerSecond;
    std::tm local{};
    if (!localtime_r(&seconds, &local)) throw std::runtime_error("local time could not be computed");
    // tm_year counts from 1900 and tm_mon from 0. The constructor checks the range again, since
    // the zone offset can push a reading past either end.
    const DateTime whole(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                         std::min(local.tm_sec, 59), Kind::Local);  // a leap second reads as :59
    return FromTicks(whole.ticks_ + utc.ticks_ % kTicksPerSecond, Kind::Local);
}

DateTime DateTime::UtcNow() {
    return FromTimePoint(Clock::current().wallTime(), Kind::Utc);
}

DateTime DateTime::Now() {
    return FromTimePoint(Clock::current().wallTime(), Kind::Local);
}

int DateTime::year() const {
    return static_cast<int>(dateOf(ticks_).year());
}

int DateTime::month() const {
    // chrono's month converts explicitly to unsigned, not to int, hence the double cast.
    return static_cast<int>(static_cast<unsigned>(dateOf(ticks_).month()));
}

int DateTime::day() const {
    return static_cast<int>(static_cast<unsigned>(dateOf(ticks_).day()));
}
