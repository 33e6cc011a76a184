#pragma once
#include <CLI/CLI.hpp>

#include <limits>
#include <string_view>

// Numbers given on the command line, read strictly: decimal digits only (no hexadecimal,
// no "nan" or "inf"), nothing around them, within a stated range. A refused text throws
// std::invalid_argument in the program's words: "expected a whole number from 1 to
// 2147483647, got 'abc'". The Parse functions serve any text (a script's lines too); the
// validators attach them to CLI11 options, which put the option's name in front.
class NumberOption {
public:
    static long long ParseWhole(std::string_view text, long long min, long long max);
    // A finite number from `min` to `max` ("1.5", "2", "1e3"); with `aboveMin`, `min`
    // itself is refused too.
    static double ParseDecimal(std::string_view text, double min,
                               double max = std::numeric_limits<double>::infinity(), bool aboveMin = false);

    static CLI::Validator Whole(long long min, long long max);
    static CLI::Validator Decimal(double min, double max = std::numeric_limits<double>::infinity(),
                                  bool aboveMin = false);
    // "true" or "false".
    static CLI::Validator TrueOrFalse();
};
