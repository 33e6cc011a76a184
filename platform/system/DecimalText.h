#pragma once
#include <string>
#include <string_view>
#include <system_error>

// Numbers as decimal text and back, with "." as the decimal mark whatever the C locale says,
// the same on every C++ library the game is built with. Shortest and Read give exactly what
// std::to_chars and std::from_chars (general format) give for a double, which not every
// library has.
namespace DecimalText {
// The fewest characters that read back as `value`, fixed or scientific, whichever is shorter
// (fixed on a tie): "0.5", "35791394", "1e+300", "1e-07", "-0", "inf", "nan".
std::string Shortest(double value);

// At most `digits` significant digits, trailing zeros dropped, as printf's "%.Ng": "0.1",
// "1.234568e+07".
std::string General(double value, int digits);

struct ReadResult {
    double value = 0;
    std::size_t used = 0;  // characters read; 0 when there is no number at the start
    std::errc error{};     // invalid_argument without a number, result_out_of_range beyond a double
};

// The longest number at the start of `text`: an optional "-", then digits with an optional
// fraction and exponent, or "inf", "infinity", "nan", "nan(...)" in any case. No white space,
// no "+", no hexadecimal. A number beyond a double's range (or so small that it reads as
// zero) is out of range.
ReadResult Read(std::string_view text);
}  // namespace DecimalText
