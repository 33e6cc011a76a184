#pragma once
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

using PreferenceValue = std::variant<std::int32_t, float, std::string>;
using PreferenceValues = std::map<std::string, PreferenceValue>;

// The preferences as one JSON text, the format of the store's former file "preferences.json",
// which the store reads once to take it over, and which replays carry:
// {"COINS":{"int":100},"name":{"string":"Ann"},"v":{"float":0.5}}. Floats that JSON
// numbers cannot hold are the texts "NaN", "Infinity", "-Infinity".
class PreferenceJson {
public:
    // The text is not a JSON object at all.
    struct Damaged : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    struct Parsed {
        PreferenceValues values;
        // One line for each entry left out: a value of no single known type, or one its type
        // cannot hold (an integer beyond 32 bits, say). The other entries are kept.
        std::vector<std::string> dropped;
    };

    static Parsed Parse(const std::string& text);
    static std::string Write(const PreferenceValues& values);
};
