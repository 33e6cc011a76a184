#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <ranges>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "util/DateTime.h"
#include "util/Value.h"

// The library's static utilities: the silent logging funnel, the request counter, time and
// device information, small text and number functions.
//
// Absence: an argument or result that may be absent is a std::optional (std::nullopt is
// absent); an absent function is an empty std::function. Where an absent argument would
// only be an error, the parameter is a plain reference, so the error cannot arise.
class Util {
public:
    Util() = delete;

    // A function from text to text: an encoder before writing, a decoder after reading.
    using TextTransform = std::function<std::optional<std::string>(const std::optional<std::string>&)>;
    // Default encoder and decoder of the JSON file operations: ROT47Str, its own inverse.
    static TextTransform JSON_ENCODER_DECODER;

    // The funnel for the program's diagnostic messages. It writes nothing anywhere, for any
    // message (absent ones included); messages that must be seen go to PlatformLog directly.
    template <class Message>
    static void Log(const Message&) {}
    template <class Message, class Context>
    static void Log(const Message&, const Context&) {}
    template <class Message>
    static void LogError(const Message&) {}

    // 1, 2, 3, ... across the process, from any thread without duplicates; after
    // 2147483647 comes -2147483648.
    static std::int32_t GetRequestNumber();
    // A plain flag, true until set otherwise; reading it does not probe the network.
    static bool IsInternetReachable() { return _IsInternetReachable.load(); }
    static void SetIsInternetReachable(bool reachable) { _IsInternetReachable.store(reachable); }

    // The persistent data directory followed by "/njfu".
    static std::string FileUpdateLocation();
    // ToUnixTimestamp of the current UTC time, cut to its low 32 bits (negative after 2038-01-19 03:14:07).
    static std::int32_t CurrentUTCTimestamp();
    // Whole seconds from 1970-01-01 00:00:00 to the reading of dt, truncated toward zero;
    // the kind of dt is ignored (a local reading is not converted to UTC).
    static std::int64_t ToUnixTimestamp(const DateTime& dt);
    // 1970-01-01 00:00:00 plus timestamp seconds, of unspecified kind; std::out_of_range
    // beyond the years 1 to 9999.
    static DateTime FromUnixTimestamp(std::int64_t timestamp);
    // The local time's offset from UTC in hours, to one decimal place, midpoints away from
    // zero: UTC+5:45 gives 5.8, UTC-3:30 gives -3.5.
    static double GetTimeZone();
    static std::string DeviceId();
    static std::string DeviceModel();

    // Each byte from '!' (33) to '~' (126) becomes 33 + (c + 14) mod 94; everything else
    // (space, control characters, the bytes of non-ASCII characters) stays. Its own inverse.
    // Absent and empty texts come back unchanged.
    static std::optional<std::string> ROT47Str(const std::optional<std::string>& value);

    // Whether an element equals value, testing from the first. An absent array contains
    // nothing; an absent element equals an absent value. Texts compare exactly, byte by byte.
    template <std::ranges::input_range Texts, class Text>
    static bool Contains(const std::optional<Texts>& data, const Text& value) {
        return data && Contains(*data, value);
    }
    // Whether an element of the sequence equals value (the elements' own ==), testing from
    // the first and stopping at the first match.
    template <std::ranges::input_range Sequence, class T>
    static bool Contains(const Sequence& list, const T& value) {
        for (const auto& element : list)
            if (element == value) return true;
        return false;
    }

    // "key:value" for each entry in the dictionary's order, joined by ",", without escaping;
    // every trailing comma of the whole text is dropped. {a:1, b:2} gives "a:1,b:2".
    template <class Dictionary>
    static std::string ConvertToString(const Dictionary& d) {
        std::string text;
        for (const auto& [key, value] : d) {
            text += key;
            text += ':';
            text += value;
            text += ',';
        }
        text.erase(text.find_last_not_of(',') + 1);
        return text;
    }

    // The first character upper-cased (by the global C++ locale's rules), the rest as it is.
    // Absent and empty texts come back unchanged.
    static std::optional<std::string> ToTitleCase(const std::optional<std::string>& word);

    // Sorts list ascending in place and returns its middle element; for an even count the
    // mean of the two middle ones, truncated toward zero. std::out_of_range when empty.
    static std::int32_t Median(std::vector<std::int32_t>& list);

    // A 32- or 64-bit integer, a float or a double; false for null and every other kind.
    static bool IsNumber(const Value& obj) { return obj.isNumber(); }

    static Vector3 UpdateVector3(Vector3 v, float x, float y, float z);

    // "RRGGBB" in hexadecimal (no "#" or "0x"; further characters ignored) as an opaque
    // colour; absent or empty gives opaque white. A shorter code throws std::out_of_range, a
    // code that is not hexadecimal std::invalid_argument.
    static Color GetColorByCode(const std::optional<std::string>& colorCode);

private:
    inline static std::atomic<std::int32_t> _RequestNumber{0};
    inline static std::atomic<bool> _IsInternetReachable{true};
};
