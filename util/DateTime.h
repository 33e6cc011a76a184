#pragma once
#include <chrono>
#include <cstdint>

// A calendar date and time in 100-nanosecond ticks counted from 0001-01-01 00:00:00, with a
// kind that says whether the reading is UTC, local time or unspecified. The range is
// 0001-01-01 to 9999-12-31 23:59:59.9999999; values outside it are refused with
// std::out_of_range.
class DateTime {
public:
    enum class Kind { Unspecified, Utc, Local };

    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 86'400;
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;      // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 00:00:00

    // Throws std::out_of_range for a date that does not exist (2023-02-29) or a field out of range.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             Kind kind = Kind::Unspecified);
    static DateTime FromTicks(std::int64_t ticks, Kind kind = Kind::Unspecified);
    // The instant as a UTC reading, or as the local reading of the C library's time zone.
    static DateTime FromTimePoint(std::chrono::system_clock::time_point instant, Kind kind);

    // Now, by the engine's wall clock.
    static DateTime UtcNow();
    static DateTime Now();

    std::int64_t ticks() const { return ticks_; }
    Kind kind() const { return kind_; }
    int year() const;
    int month() const;
    int day() const;
    int hour() const { return static_cast<int>(ticks_ % kTicksPerDay / (kTicksPerSecond * 3600)); }
    int minute() const {
        return static_cast<int>(ticks_ % (kTicksPerSecond * 3600) / (kTicksPerSecond * 60));
    }
    int second() const { return static_cast<int>(ticks_ % (kTicksPerSecond * 60) / kTicksPerSecond); }
    int millisecond() const { return static_cast<int>(ticks_ % kTicksPerSecond / 10'000); }

    friend bool operator==(const DateTime&, const DateTime&) = default;

private:
    DateTime(std::int64_t ticks, Kind kind) : ticks_(ticks), kind_(kind) {}

    std::int64_t ticks_;
    Kind kind_;
};
