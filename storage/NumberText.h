#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// Numbers read from the text form of stored values: decimal, with an optional sign and
// white space around. Hexadecimal forms and thousands separators are not numbers here.
class NumberText {
public:
    // Whole decimal numbers in the 32-bit range.
    static std::optional<std::int32_t> ParseInt32(std::string_view text);
    // Decimal or exponent notation, "inf" and "nan"; absent beyond the type's range.
    static std::optional<float> ParseFloat(std::string_view text);
    static std::optional<double> ParseDouble(std::string_view text);
};
