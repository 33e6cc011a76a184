#pragma once
#include <stdexcept>

// XML text that cannot be read: not well-formed, or with no root element.
class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
