/*
 * Checks the conversions between DateTime and Unix seconds, the current timestamp, the time zone
 * offset and the limits of DateTime. Tests that depend on the present install a manual clock with
 * at and, where the offset matters, choose a zone with inZone before they call the code; the rest
 * need neither. Clock and environment belong to the whole process, so TearDown undoes both.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/core/Clock.h"
#include "util/Util.h"

namespace {

using namespace std::chrono;
using Kind = DateTime::Kind;

sys_seconds utc(int y, unsigned m, unsigned d, int h, int mi, int s) {
    return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

// Runs with the engine's wall clock at a given instant and a given TZ time zone.
class UtilTimeTest : public testing::Test {
protected:
    // A TZ that was not set before is removed again, not left empty, and tzset makes the C library
    // take up the restored value.
    void TearDown() override {
        Clock::install(nullptr);
        if (savedTz_)
            setenv("TZ", savedTz_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    void at(system_clock::time_point instant) {
        clock_ = std::make_unique<ManualClock>(instant);
        Clock::install(clock_.get());
    }
    // Changes the variable without calling tzset, so the code under test has to notice the new
    // zone itself.
    void inZone(const char* tz) { setenv("TZ", tz, 1); }

private:
    std::unique_ptr<ManualClock> clock_;
    // Read while the fixture is built, before a test can change the variable.
    std::optional<std::string> savedTz_ =
        std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
};

TEST_F(UtilTimeTest, ToUnixTimestampTruncatesTowardZeroAndIgnoresTheKind) {
    // A second has 10'000'000 ticks, so the second row lies half a second before the epoch: -0.5
    // becomes 0, where rounding down would give -1. The Local row still gives 10, with no zone
    // correction.
    const struct {
        DateTime dt;
        std::int64_t seconds;
    } cases[] = {
        {DateTime(1970, 1, 1), 0},
        {DateTime::FromTicks(DateTime(1969, 12, 31, 23, 59, 59).ticks() + 5'000'000), 0},
        {DateTime(1969, 12, 31, 23, 59, 59), -1},
        {DateTime::FromTicks(DateTime(1970, 1, 1, 0, 0, 1).ticks() + 9'999'999), 1},
        {DateTime(1970, 1, 1, 0, 0, 10, Kind::Local), 10},
        {DateTime(2038, 1, 19, 3, 14, 8, Kind::Utc), 2'147'483'648},
        {DateTime(1, 1, 1), -62'135'596'800},
        {DateTime::FromTicks(DateTime::kMaxTicks), 253'402'300'799},
    };
    for (const auto& c : cases) EXPECT_EQ(Util::ToUnixTimestamp(c.dt), c.seconds) << c.dt.ticks();
}

TEST_F(UtilTimeTest, FromUnixTimestamp) {
    const DateTime epoch = Util::FromUnixTimestamp(0);
    EXPECT_EQ(epoch, DateTime(1970, 1, 1));
    EXPECT_EQ(epoch.kind(), Kind::Unspecified);

    const DateTime later = Util::FromUnixTimestamp(1'700'000'000);
    EXPECT_EQ(later, DateTime(2023, 11, 14, 22, 13, 20));
    EXPECT_EQ(Util::FromUnixTimestamp(-62'135'596'800), DateTime(1, 1, 1));
    EXPECT_EQ(Util::FromUnixTimestamp(253'402'300'799), DateTime(9999, 12, 31, 23, 59, 59));

    // The first two values lie one second outside either end of the range. The other two would
    // overflow 64 bits if they were multiplied into ticks before being checked.
    for (std::int64_t outside :
         {std::int64_t{-62'135'596'801}, std::int64_t{253'402'300'800}, INT64_MAX, INT64_MIN})
        EXPECT_THROW(Util::FromUnixTimestamp(outside), std::out_of_range) << outside;
}

TEST_F(UtilTimeTest, CurrentUtcTimestampWrapsAfter2038) {
    // The count is cut to 32 bits: 2^31 seconds reads as INT32_MIN, and the last row, exactly 2^32
    // seconds, reads as 0.
    const struct {
        sys_seconds now;
        std::int32_t timestamp;
    } cases[] = {
        {utc(2024, 5, 1, 12, 0, 0), 1'714'564'800},
        {utc(2038, 1, 19, 3, 14, 7), INT32_MAX},
        {utc(2038, 1, 19, 3, 14, 8), INT32_MIN},
        {utc(2106, 2, 7, 6, 28, 16), 0},
    };
    for (const auto& c : cases) {
        at(c.now);
        EXPECT_EQ(Util::CurrentUTCTimestamp(), c.timestamp);
    }
}

TEST_F(UtilTimeTest, TimeZoneOffsetInHoursToOneDecimal) {
    at(utc(2024, 1, 15, 12, 0, 0));
    // TZ strings state what to add to local time to reach UTC, so "-5:30" means 5.5 hours ahead.
    // An offset of 5:45 is 5.75 hours and becomes 5.8.
    const struct {
        const char* tz;
        double hours;
    } cases[] = {
        {"UTC0", 0.0},           {"<+0530>-5:30", 5.5}, {"<+0545>-5:45", 5.8},
        {"<-0330>3:30", -3.5},   {"<-0945>9:45", -9.8},  // the midpoint goes away from zero
        {"<+1345>-13:45", 13.8}, {"<-02>2", -2.0},
    };
    for (const auto& c : cases) {
        inZone(c.tz);
        EXPECT_DOUBLE_EQ(Util::GetTimeZone(), c.hours) << c.tz;
    }
}

TEST_F(UtilTimeTest, NowReadsTheEngineClockInBothKinds) {
    // 23:45 plus 5:30 passes midnight, so the local date is the 16th while UTC stays on the 15th.
    // The 250 milliseconds are 2'500'000 ticks.
    at(utc(2024, 1, 15, 23, 45, 0) + milliseconds(250));
    inZone("<+0530>-5:30");
    const DateTime local = DateTime::Now();
    EXPECT_EQ(local.kind(), Kind::Local);
    EXPECT_EQ(local, DateTime::FromTicks(DateTime(2024, 1, 16, 5, 15, 0, Kind::Local).ticks() + 2'500'000,
                                         Kind::Local));
    EXPECT_EQ(local.millisecond(), 250);

    const DateTime now = DateTime::UtcNow();
    EXPECT_EQ(now.kind(), Kind::Utc);
    EXPECT_EQ(now.year(), 2024);
    EXPECT_EQ(now.day(), 15);
    EXPECT_EQ(now.hour(), 23);
}

TEST_F(UtilTimeTest, NonexistentDatesAreRefused) {
    EXPECT_NO_THROW(DateTime(2024, 2, 29));
    // Each row has a single bad field. Hour 24 is not accepted as the next midnight, and 29
    // February fails in 2023 though the leap year above allows it.
    const int bad[][6] = {{2023, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {0, 1, 1, 0, 0, 0},
                          {10000, 1, 1, 0, 0, 0}, {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0},
                          {2024, 1, 1, 0, 0, -1}};
    for (const auto& f : bad)
        EXPECT_THROW(DateTime(f[0], f[1], f[2], f[3], f[4], f[5]), std::out_of_range) << f[0];
    // One tick beyond either end is refused rather than clamped.
    EXPECT_THROW(DateTime::FromTicks(-1), std::out_of_range);
    EXPECT_THROW(DateTime::FromTicks(DateTime::kMaxTicks + 1), std::out_of_range);
}

}  // namespace
