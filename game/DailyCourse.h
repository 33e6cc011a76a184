#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A calendar date of the daily course, a UTC day.
struct CourseDate {
    int year = 0, month = 0, day = 0;

    // "YYYY-MM-DD", zero-padded.
    std::string text() const;
    // A date written "YYYY-MM-DD" that exists (2024-02-29 does, 2023-02-29 does not).
    static std::optional<CourseDate> Parse(std::string_view text);
    // Today's UTC date by the engine's clock.
    static CourseDate Today();
    friend bool operator==(const CourseDate&, const CourseDate&) = default;
};

// The daily course: a course seed made from the date's digits alone, by fixed unsigned
// arithmetic, so it is the same on every machine, in every time zone and locale, and in the
// page. Which course the in-game scene climbs is chosen before it loads; every run of that
// scene (play again) climbs it.
class DailyCourse {
public:
    static std::uint32_t SeedOf(CourseDate date);

    // The in-game scene that starts next climbs the daily course of `date`; the choice is
    // used up by that scene (the menu's Daily button).
    static void PlayNext(CourseDate date);
    // Every in-game scene of this process climbs the daily course of `date` (--daily);
    // nothing goes back to the drawn courses.
    static void PlayAlways(std::optional<CourseDate> date);
    static std::optional<CourseDate> always();
    // Taken by the in-game scene as it starts: the date of its daily course, if it has one.
    static std::optional<CourseDate> TakeForScene();
};
