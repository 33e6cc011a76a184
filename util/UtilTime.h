#pragma once
#include <cstdint>

#include "util/DateTime.h"

// Unix timestamps and the local time zone (part of Util, see util/UtilCore.h).
namespace Util {

// ToUnixTimestamp of the current UTC time, cut to its low 32 bits (negative after 2038-01-19 03:14:07).
std::int32_t CurrentUTCTimestamp();
// Whole seconds from 1970-01-01 00:00:00 to the reading of dt, truncated toward zero;
// the kind of dt is ignored (a local reading is not converted to UTC).
std::int64_t ToUnixTimestamp(const DateTime& dt);
// 1970-01-01 00:00:00 plus timestamp seconds, of unspecified kind; std::out_of_range
// beyond the years 1 to 9999.
DateTime FromUnixTimestamp(std::int64_t timestamp);
// The local time's offset from UTC in hours, to one decimal place, midpoints away from
// zero: UTC+5:45 gives 5.8, UTC-3:30 gives -3.5.
double GetTimeZone();

}  // namespace Util
