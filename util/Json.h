#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "util/Value.h"

// JSON text to and from Values (RFC 8259, UTF-8).
//
// Reading: objects become ValueMaps in document order (a repeated key keeps its first
// position and its last value), arrays ValueLists, whole numbers 64-bit integers (beyond
// the 64-bit range: doubles), fractional numbers doubles, null the null Value. Nesting
// deeper than Value::kMaxNestingDepth is rejected.
//
// Writing is compact, without white space: {"coins":120,"name":"Ann"}. Integers in
// decimal; floats with at most 7 significant digits (1.234568E+07); doubles in the shortest
// form that reads back to the same double, keeping a fraction mark (1.0) so they read back
// as doubles; texts with the JSON escapes (\", \\, \b, \f, \n, \r, \t, \u00XX).
class Json {
public:
    // Throws JsonError with the position of the first fault.
    static Value Parse(std::string_view text);
    // Absent when the text is malformed; the JSON literal null gives the null Value.
    static std::optional<Value> TryParse(std::string_view text);
    // Throws JsonError for NaN, infinity, text that is not UTF-8, or excessive nesting.
    static std::string Write(const Value& value);
};
