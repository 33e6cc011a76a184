#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// What a user gave (an argument, a line of a file), made fit for a message: control
// characters and bytes that are not UTF-8 are shown as escapes (\n, \t, \x1b), and a text
// longer than `limit` characters is cut there with "...".
class QuotedText {
public:
    static constexpr std::size_t kLimit = 40;

    // The text in single quotes: 'jump'.
    static std::string Quote(std::string_view text, std::size_t limit = kLimit);
    // The text alone, for a message that is mostly another's words.
    static std::string Printable(std::string_view text, std::size_t limit);
};
