#pragma once
#include <stdexcept>

// Malformed JSON text, nesting beyond Value::kMaxNestingDepth, or a value that JSON cannot
// represent (NaN, infinity, text that is not UTF-8). The message says what and where.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
