/*
 * Turns dates into course seeds and holds two process-wide choices, one for a single scene and one
 * standing. TakeForScene prefers the single choice and clears it, so it must be called once per
 * scene start; a second call would get the standing date or none.
 */
#include "game/DailyCourse.h"

#include <cstdio>
#include <stdexcept>

#include "util/DateTime.h"

namespace {
std::optional<CourseDate> nextScene;
std::optional<CourseDate> everyScene;

bool digits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // Empty text is no number, although the loop finds nothing wrong with it.
    return !text.empty();
}

// Expects text that passed digits; four digits at most cannot overflow.
int number(std::string_view text) {
    int n = 0;
    for (char c : text) n = n * 10 + (c - '0');
    return n;
}
}  // namespace

std::string CourseDate::text() const {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

std::optional<CourseDate> CourseDate::Parse(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const std::string_view y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
    if (!digits(y) || !digits(m) || !digits(d)) return std::nullopt;
    const CourseDate date{number(y), number(m), number(d)};
    try {
        // Built only for its range check, which throws for a day such as 2023-02-29.
        DateTime(date.year, date.month, date.day);
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
    return date;
}

CourseDate CourseDate::Today() {
    const DateTime now = DateTime::UtcNow();
    return {now.year(), now.month(), now.day()};
}

// 2024-02-29 enters the mix as 20240229.
std::uint32_t DailyCourse::SeedOf(CourseDate date) {
    // A fixed integer mix of YYYYMMDD (32-bit unsigned arithmetic wraps the same everywhere).
    std::uint32_t x = static_cast<std::uint32_t>(date.year * 10000 + date.month * 100 + date.day);
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

void DailyCourse::PlayNext(CourseDate date) {
    nextScene = date;
}

void DailyCourse::PlayAlways(std::optional<CourseDate> date) {
    everyScene = date;
}

std::optional<CourseDate> DailyCourse::always() {
    return everyScene;
}

std::optional<CourseDate> DailyCourse::TakeForScene() {
    std::optional<CourseDate> taken = nextScene ? nextScene : everyScene;
    nextScene.reset();
    return taken;
}
