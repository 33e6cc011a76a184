/*
 * Parses whole and floating-point numbers from text in two stages: the form is checked by hand
 * first, then a conversion routine computes the value. This separates the two errors,
 * invalid_argument for text of the wrong form and out_of_range for a number that does not fit.
 * ParseFloat builds on ParseDouble and adds a narrower range check.
 */
#include "util/NumberText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/system/DecimalText.h"

namespace {
bool isDigit(char c) {
    // The cast matters because isdigit is undefined for negative values, which a char above 127
    // may have.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

std::string quoted(std::string_view text) {
    return '"' + std::string(text) + '"';
}

// A leading "+" is valid here but not for std::from_chars; "+-5" stays invalid.
std::string_view withoutPlus(std::string_view text) {
    return text.starts_with('+') && !text.substr(1).starts_with('-') ? text.substr(1) : text;
}
}  // namespace

std::string_view NumberText::TrimSpace(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // The result is a view into the caller's characters, so it must not outlive them. Text made up
    // of white space alone gives an empty view.
    return text;
}

std::int64_t NumberText::ParseWhole(std::string_view text, std::int64_t min, std::int64_t max,
                                    std::string_view what) {
    const std::string_view number = withoutPlus(TrimSpace(text));
    // digits serves the form check alone, while number keeps its minus sign for from_chars. "--7"
    // leaves "-7" here and is rejected.
    const std::string_view digits = !number.empty() && number.front() == '-' ? number.substr(1) : number;
    // The empty test is needed because all_of accepts an empty range; without it "" and "-" would
    // pass.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit))
        throw std::invalid_argument(quoted(text) + " is not " + std::string(what));
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
    // On overflow from_chars leaves n at 0, which may well lie between min and max, so the error
    // code has to be tested too. Both bounds are inclusive.
    if (ec == std::errc::result_out_of_range || n < min || n > max)
        throw std::out_of_range(quoted(text) + " is beyond the range of " + std::string(what));
    return n;
}

double NumberText::ParseDouble(std::string_view text) {
    const std::string_view number = withoutPlus(TrimSpace(text));
    // Check the form by hand: DecimalText::Read would also take "inf", "nan" and a bare exponent.
    std::size_t i = !number.empty() && number.front() == '-' ? 1 : 0;
    // Counts digits on both sides of the point together, so "2." and ".5" pass while "." does not.
    std::size_t mantissaDigits = 0;
    while (i < number.size() && isDigit(number[i])) ++i, ++mantissaDigits;
    if (i < number.size() && number[i] == '.')
        for (++i; i < number.size() && isDigit(number[i]); ++i) ++mantissaDigits;
    bool valid = mantissaDigits > 0;
    if (valid && i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
        const std::size_t exponentStart = i;
        while (i < number.size() && isDigit(number[i])) ++i;
        // At least one exponent digit is required: "1e+" stops with i equal to exponentStart and
        // is invalid.
        valid = i > exponentStart;
    }
    // Characters left over after the number, as in "1.5x", make the whole text invalid.
    if (!valid || i != number.size()) throw std::invalid_argument(quoted(text) + " is not a number");

    // A number that reads as zero or infinity is out of range.
    const DecimalText::ReadResult read = DecimalText::Read(number);
    if (read.error == std::errc::result_out_of_range)
        throw std::out_of_range(quoted(text) + " is beyond the range of a double");
    return read.value;
}

float NumberText::ParseFloat(std::string_view text) {
    // Read as a double first, so that a value beyond a float's range is reported, not
    // turned into infinity.
    const double value = ParseDouble(text);
    // Comparing the magnitude covers both signs: "-1e39" is a valid double but exceeds the largest
    // float, about 3.4e38.
    if (std::fabs(value) > std::numeric_limits<float>::max())
        throw std::out_of_range(quoted(text) + " is beyond the range of a float");
    return static_cast<float>(value);
}
