#include "platform/cli/NumberOption.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/system/QuotedText.h"

namespace {
// The shortest text that reads back as `value`: 35791394, 0.5, 1e+300.
std::string shortest(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

[[noreturn]] void refuse(const std::string& expected, std::string_view text) {
    throw std::invalid_argument("expected " + expected + ", got " + QuotedText::Quote(text));
}

// from_chars takes neither a "+" nor white space; the leading "-" of a negative number it
// reads itself.
template <class T, class... Format>
bool readAll(std::string_view text, T& value, Format... format) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, format...);
    return ec == std::errc{} && ptr == end;
}

// A validator that reports what the parse refuses. It has no description of its own: the
// option's help says what it takes.
template <class Parse>
CLI::Validator validator(Parse parse) {
    return CLI::Validator(
        [parse](std::string& text) -> std::string {
            try {
                parse(text);
                return {};
            } catch (const std::invalid_argument& e) {
                return e.what();
            }
        },
        std::string());
}
}  // namespace

long long NumberOption::ParseWhole(std::string_view text, long long min, long long max) {
    long long value = 0;
    if (!readAll(text, value) || value < min || value > max)
        refuse("a whole number from " + std::to_string(min) + " to " + std::to_string(max), text);
    return value;
}

double NumberOption::ParseDecimal(std::string_view text, double min, double max, bool aboveMin) {
    std::string expected = "a number " + std::string(aboveMin ? "greater than " : "from ") + shortest(min);
    if (std::isfinite(max))
        expected += (aboveMin ? " and at most " : " to ") + shortest(max);
    else if (!aboveMin)
        expected = "a number of " + shortest(min) + " or more";
    double value = 0;
    // The general format alone: hexadecimal needs its own flag, and "nan" and "inf" end
    // up outside every finite range below.
    if (!readAll(text, value, std::chars_format::general) || !std::isfinite(value) || value < min ||
        value > max || (aboveMin && value == min))
        refuse(expected, text);
    return value;
}

CLI::Validator NumberOption::Whole(long long min, long long max) {
    return validator([min, max](const std::string& text) { ParseWhole(text, min, max); });
}

CLI::Validator NumberOption::Decimal(double min, double max, bool aboveMin) {
    return validator([=](const std::string& text) { ParseDecimal(text, min, max, aboveMin); });
}

CLI::Validator NumberOption::TrueOrFalse() {
    return validator([](const std::string& text) {
        if (text != "true" && text != "false") refuse("true or false", text);
    });
}
