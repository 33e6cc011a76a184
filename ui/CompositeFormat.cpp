/*
 * Builds the result in one left-to-right pass, with the index i passed by reference so that each
 * helper moves it past what it read. Doubled braces collapse to one, a single '{' opens an item,
 * and other text is copied. Errors throw, so a partial result is never returned.
 */
#include "ui/CompositeFormat.h"

#include <cctype>
#include <stdexcept>

namespace {
[[noreturn]] void fail(std::string_view format, const std::string& why) {
    throw std::invalid_argument("bad format string \"" + std::string(format) + "\": " + why);
}

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

void skipSpaces(std::string_view s, size_t& i) {
    while (i < s.size() && s[i] == ' ') ++i;
}

// Digits at i, as a number; none is an error.
long readNumber(std::string_view format, size_t& i) {
    if (i >= format.size() || !isDigit(format[i])) fail(format, "a number is missing in a format item");
    long n = 0;
    while (i < format.size() && isDigit(format[i])) {
        n = n * 10 + (format[i++] - '0');
        // Checked after every digit, so n stays small enough that the next multiplication cannot
        // overflow a 32-bit long.
        if (n > 1000000) fail(format, "a number in a format item is too large");
    }
    return n;
}
}  // namespace

std::string CompositeFormat::Format(std::string_view format, std::string_view argument) {
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            fail(format, "a lone '}'");
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        ++i;
        if (readNumber(format, i) != 0) fail(format, "only argument 0 exists");
        skipSpaces(format, i);
        long width = 0;
        bool leftAligned = false;
        if (i < format.size() && format[i] == ',') {
            ++i;
            skipSpaces(format, i);
            if (i < format.size() && format[i] == '-') {
                leftAligned = true;
                ++i;
            }
            width = readNumber(format, i);
            skipSpaces(format, i);
        }
        // The format part runs to the first '}', so it cannot contain one.
        if (i < format.size() && format[i] == ':')
            while (i < format.size() && format[i] != '}') ++i;
        // Catches both a format that ends early and stray text such as "{0 x}".
        if (i >= format.size() || format[i] != '}') fail(format, "a format item is not closed");
        ++i;
        // With "42", "{0,5}" adds three spaces in front and "{0,-5}" three behind; "{0,1}" adds
        // none, as the argument is never cut.
        const size_t pad = width > static_cast<long>(argument.size()) ? width - argument.size() : 0;
        if (!leftAligned) out.append(pad, ' ');
        out += argument;
        if (leftAligned) out.append(pad, ' ');
    }
    return out;
}
