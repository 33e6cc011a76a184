#pragma once
#include <string>
#include <string_view>

// Standard Base64 (RFC 4648, section 4) with its "=" padding, no line breaks.
class Base64 {
public:
    static std::string Encode(std::string_view bytes);
    // Throws std::invalid_argument for text that is not padded standard Base64.
    static std::string Decode(std::string_view text);
};
