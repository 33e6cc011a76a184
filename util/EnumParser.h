#pragma once
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "util/EnumNames.h"
#include "util/NumberText.h"

// Reads an enumeration value from text, by the names that EnumNames<T> declares:
//   "Right"          the member of that exact, case-sensitive name
//   "Left, Right"    names separated by commas, combined bit by bit as flags
//   "2", "-1"        a decimal number in the range of T's underlying type, member or not
// White space around names and numbers is ignored. Any other text throws
// std::invalid_argument, a number beyond the underlying type std::out_of_range.
class EnumParser {
public:
    template <class T>
    requires std::is_enum_v<T>
    static T Parse(std::string_view text) {
        using Underlying = std::underlying_type_t<T>;
        const std::string_view trimmed = NumberText::TrimSpace(text);
        if (trimmed.empty()) throw std::invalid_argument(Describe<T>(text) + ": the text is empty");
        if (StartsNumber(trimmed)) {
            const auto max = std::numeric_limits<Underlying>::max();
            const std::int64_t n = NumberText::ParseWhole(
                trimmed, static_cast<std::int64_t>(std::numeric_limits<Underlying>::min()),
                static_cast<std::uint64_t>(max) > std::numeric_limits<std::int64_t>::max()
                    ? std::numeric_limits<std::int64_t>::max()
                    : static_cast<std::int64_t>(max),
                "a value of " + std::string(EnumNames<T>::typeName));
            return static_cast<T>(static_cast<Underlying>(n));
        }
        Underlying bits = 0;
        std::string_view rest = trimmed;
        while (true) {
            const auto comma = rest.find(',');
            bits = static_cast<Underlying>(bits |
                                           static_cast<Underlying>(Member<T>(rest.substr(0, comma), text)));
            if (comma == std::string_view::npos) return static_cast<T>(bits);
            rest.remove_prefix(comma + 1);
        }
    }

private:
    template <class T>
    static T Member(std::string_view name, std::string_view text) {
        name = NumberText::TrimSpace(name);
        for (const auto& [memberName, value] : EnumNames<T>::members)
            if (memberName == name) return value;
        throw std::invalid_argument(Describe<T>(text) + ": \"" + std::string(name) +
                                    "\" is not one of its members");
    }
    template <class T>
    static std::string Describe(std::string_view text) {
        return "cannot read \"" + std::string(text) + "\" as " + std::string(EnumNames<T>::typeName);
    }
    static bool StartsNumber(std::string_view text) {
        const char c = text.front();
        return (c >= '0' && c <= '9') || c == '-' || c == '+';
    }
};
