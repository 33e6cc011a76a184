/*
 * Turns text into a number or nothing through one shared template, without exceptions and
 * independently of the locale.
 */
#include "storage/NumberText.h"

#include <charconv>
#include <string>

namespace {
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(space);
    // A blank text gives an empty view, which parse reports as absent.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// from_chars takes no leading plus sign; a second sign after it stays an error.
template <typename T, typename... Format>
std::optional<T> parse(std::string_view text, Format... format) {
    text = trimmed(text);
    // "+5" loses its sign and reads as 5, while "+-5" and a lone "+" are left as they are for
    // from_chars to refuse.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, format...);
    // from_chars stops quietly at the first character it cannot use, so "12abc" would read as 12
    // without the check on end.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}
}  // namespace

std::optional<std::int32_t> NumberText::ParseInt32(std::string_view text) {
    return parse<std::int32_t>(text);
}

std::optional<float> NumberText::ParseFloat(std::string_view text) {
    return parse<float>(text, std::chars_format::general);
}

std::optional<double> NumberText::ParseDouble(std::string_view text) {
    return parse<double>(text, std::chars_format::general);
}
