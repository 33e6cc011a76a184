/*
 * Converts between DateTime ticks and whole Unix seconds, and derives the local offset from UTC.
 * Both directions shift by the same epoch and scale by the same tick rate, so whole seconds
 * survive a round trip while fractions are lost.
 */
#include "util/UtilTime.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/Clock.h"

std::int32_t Util::CurrentUTCTimestamp() {
    // Going through the unsigned type keeps the low 32 bits: 2147483648 becomes -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ToUnixTimestamp(DateTime::UtcNow())));
}

std::int64_t Util::ToUnixTimestamp(const DateTime& dt) {
    return (dt.ticks() - DateTime::kUnixEpochTicks) / DateTime::kTicksPerSecond;
}

DateTime Util::FromUnixTimestamp(std::int64_t timestamp) {
    constexpr std::int64_t lowest = -DateTime::kUnixEpochTicks / DateTime::kTicksPerSecond;
    constexpr std::int64_t highest =
        (DateTime::kMaxTicks - DateTime::kUnixEpochTicks) / DateTime::kTicksPerSecond;
    // Tested before the multiplication below, which could otherwise overflow 64 bits for extreme
    // timestamps.
    if (timestamp < lowest || timestamp > highest)
        throw std::out_of_range("Unix timestamp " + std::to_string(timestamp) +
                                " lies outside the years 1 to 9999");
    return DateTime::FromTicks(DateTime::kUnixEpochTicks + timestamp * DateTime::kTicksPerSecond);
}

double Util::GetTimeZone() {
    // Both readings use one instant; two separate clock reads would add the time between them to
    // the offset.
    const auto instant = Clock::current().wallTime();
    const std::int64_t offset = DateTime::FromTimePoint(instant, DateTime::Kind::Local).ticks() -
                                DateTime::FromTimePoint(instant, DateTime::Kind::Utc).ticks();
    const double hours = static_cast<double>(offset) / (3600.0 * DateTime::kTicksPerSecond);
    return std::round(hours * 10) / 10;
}
