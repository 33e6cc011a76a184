#include "platform/system/DecimalText.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// printf and strtod write and read the C locale's decimal mark; ours is always ".".
std::string withOwnMark(std::string text) {
    const char* mark = std::localeconv()->decimal_point;
    if (std::strcmp(mark, ".") == 0) return text;
    if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, std::strlen(mark), ".");
    return text;
}

std::string withLocaleMark(std::string text) {
    const char* mark = std::localeconv()->decimal_point;
    if (const auto at = text.find('.'); at != std::string::npos && std::strcmp(mark, ".") != 0)
        text.replace(at, 1, mark);
    return text;
}

std::string printed(const char* format, int precision, double value) {
    char text[400];  // "%.0f" of the largest double has 309 digits
    const int length = std::snprintf(text, sizeof text, format, precision, value);
    return withOwnMark(std::string(text, static_cast<std::size_t>(length)));
}

double readBack(const std::string& digits, int exponent) {
    const std::string text =
        withLocaleMark(digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent));
    return std::strtod(text.c_str(), nullptr);
}

// The significant digits and the decimal exponent of a finite, positive value, read from
// "%.*e": 1.25e-3 gives "125" and -3.
struct Digits {
    std::string digits;
    int exponent = 0;  // of the first digit
};

Digits scientificDigits(double value, int count) {
    const std::string text = printed("%.*e", count - 1, value);
    const auto e = text.find('e');
    Digits d;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') d.digits += text[i];
    d.exponent = std::atoi(text.c_str() + e + 1);
    return d;
}

// The digit string one unit in its last place up or down, carrying into the exponent.
Digits stepped(Digits d, int step) {
    std::string& s = d.digits;
    int i = static_cast<int>(s.size()) - 1;
    if (step > 0) {
        while (i >= 0 && s[i] == '9') s[i--] = '0';
        if (i < 0) {
            s.insert(s.begin(), '1');
            s.pop_back();
            ++d.exponent;
        } else {
            ++s[i];
        }
    } else {
        while (i >= 0 && s[i] == '0') s[i--] = '9';
        --s[i];
        if (s[0] == '0') {
            s.erase(s.begin());
            s.push_back('9');
            --d.exponent;
        }
    }
    return d;
}

// The fewest significant digits that read back as the value, the nearest such string when
// several do. The correctly rounded string of a length is the nearest of its length; only
// where the value is a power of two, whose lower neighbour is nearer than its upper, can a
// string one step away read back when it does not.
Digits shortestDigits(double value) {
    for (int count = 1; count < 17; ++count) {
        const Digits rounded = scientificDigits(value, count);
        if (readBack(rounded.digits, rounded.exponent) == value) return rounded;
        for (const int step : {1, -1}) {
            const Digits next = stepped(rounded, step);
            if (readBack(next.digits, next.exponent) == value) return next;
        }
    }
    return scientificDigits(value, 17);
}

std::string trimmedDigits(Digits d) {
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d.digits;
}

std::string scientific(const std::string& digits, int exponent) {
    std::string text = digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    const int magnitude = std::abs(exponent);
    text += exponent < 0 ? "e-" : "e+";
    if (magnitude < 10) text += '0';
    return text + std::to_string(magnitude);
}

std::string fixed(double value, const std::string& digits, int exponent) {
    const int count = static_cast<int>(digits.size());
    // An integer too large for its shortest digits to fill it is written out exactly.
    if (exponent >= count - 1) return printed("%.*f", 0, value);
    if (exponent >= 0) return digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    return "0." + std::string(-exponent - 1, '0') + digits;
}

bool startsWithWord(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if ((text[i] | 0x20) != word[i]) return false;
    return true;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the number at the start of text (after a sign), 0 for none.
std::size_t numberLength(std::string_view text) {
    if (startsWithWord(text, "infinity")) return 8;
    if (startsWithWord(text, "inf")) return 3;
    if (startsWithWord(text, "nan")) {
        std::size_t i = 3;
        if (i < text.size() && text[i] == '(') {
            std::size_t j = i + 1;
            while (j < text.size() &&
                   (isDigit(text[j]) || std::isalpha(static_cast<unsigned char>(text[j])) || text[j] == '_'))
                ++j;
            if (j < text.size() && text[j] == ')') i = j + 1;
        }
        return i;
    }
    std::size_t i = 0, mantissa = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++mantissa;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && isDigit(text[i]); ++i) ++mantissa;
    if (mantissa == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t exponentStart = j;
        while (j < text.size() && isDigit(text[j])) ++j;
        if (j > exponentStart) i = j;
    }
    return i;
}
}  // namespace

std::string DecimalText::Shortest(double value) {
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return sign + "nan";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0) return sign + "0";
    const Digits d = shortestDigits(std::fabs(value));
    const std::string digits = trimmedDigits(d);
    const std::string sci = scientific(digits, d.exponent);
    const std::string fix = fixed(std::fabs(value), digits, d.exponent);
    return sign + (fix.size() <= sci.size() ? fix : sci);
}

std::string DecimalText::General(double value, int digits) {
    return printed("%.*g", digits, value);
}

DecimalText::ReadResult DecimalText::Read(std::string_view text) {
    const std::size_t sign = !text.empty() && text.front() == '-' ? 1 : 0;
    const std::size_t length = numberLength(text.substr(sign));
    ReadResult result;
    if (length == 0) {
        result.error = std::errc::invalid_argument;
        return result;
    }
    const std::string number = withLocaleMark(std::string(text.substr(0, sign + length)));
    errno = 0;
    const double value = std::strtod(number.c_str(), nullptr);
    result.used = sign + length;
    // Out of range only when the number became infinite or vanished; a tiny one that keeps
    // a value below the normal range reads as that value.
    if (errno == ERANGE && (std::isinf(value) || value == 0))
        result.error = std::errc::result_out_of_range;
    else
        result.value = value;
    return result;
}
