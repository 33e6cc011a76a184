#pragma once
#include <stdexcept>

// A value or document is not of the kind the caller asked for: a JSON text whose top level
// is not an object where a document is expected, an XML root of another record type, or a
// Value read as the wrong kind.
class CastError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
