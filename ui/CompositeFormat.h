#pragma once
#include <string>
#include <string_view>

// Composite formatting with one text argument: "{0}" items take the argument, optionally
// padded to a width ("{0,5}" on the left, "{0,-5}" on the right; a ":format" part is ignored
// for text), and "{{" and "}}" stand for braces. A malformed format, or an item with an
// index other than 0, is a std::invalid_argument.
class CompositeFormat {
public:
    static std::string Format(std::string_view format, std::string_view argument);
};
