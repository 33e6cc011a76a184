#include "platform/cli/NumberOption.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/system/DecimalText.h"
#include "platform/system/QuotedText.h"

namespace {

[[noreturn]] void refuse(const std::string& expected, std::string_view text) {
    throw std::invalid_argument("expected " + expected + ", got " + QuotedText::Quote(text));
}

// Neither reader takes a "+" or white space; the leading "-" of a negative number they read
// themselves.
bool readAll(std::string_view text, long long& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc{} && ptr == end;
}

bool readAll(std::string_view text, double& value) {
    const DecimalText::ReadResult read = DecimalText::Read(text);
    value = read.value;
    return read.error == std::errc{} && read.used == text.size();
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
    std::string expected =
        "a number " + std::string(aboveMin ? "greater than " : "from ") + DecimalText::Shortest(min);
    if (std::isfinite(max))
        expected += (aboveMin ? " and at most " : " to ") + DecimalText::Shortest(max);
    else if (!aboveMin)
        expected = "a number of " + DecimalText::Shortest(min) + " or more";
    double value = 0;
    // Decimal digits alone: no hexadecimal; "nan" and "inf" end up outside every finite
    // range below.
    if (!readAll(text, value) || !std::isfinite(value) || value < min || value > max ||
        (aboveMin && value == min))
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
