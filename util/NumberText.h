#pragma once
#include <cstdint>
#include <string_view>

// Numbers read from text by the record getters and the enumeration parser. Both forms allow
// white space around the number and a leading "+" or "-", and use "." as the decimal mark
// whatever the C locale says. A text of another form throws std::invalid_argument; a number
// beyond the target's range throws std::out_of_range. `what` names the target in the message
// ("a 32-bit integer").
class NumberText {
public:
    // Decimal digits only: "12", " -7 ", "+3". Not "1.0", "1e3" or "0x10".
    static std::int64_t ParseWhole(std::string_view text, std::int64_t min, std::int64_t max,
                                   std::string_view what);
    // Digits with an optional fraction and exponent: "1.5", "-.5", "2.", "1.234568E+07".
    // Not "inf", "nan", hexadecimal, or a comma as the decimal mark.
    static float ParseFloat(std::string_view text);

    static std::string_view TrimSpace(std::string_view text);
};
