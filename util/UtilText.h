#pragma once
#include <optional>
#include <string>
#include <string_view>

// Text codecs: ROT47, title case, the digest and the dictionary's text form (part of Util,
// see util/UtilCore.h).
namespace Util {

// Each byte from '!' (33) to '~' (126) becomes 33 + (c + 14) mod 94; everything else
// (space, control characters, the bytes of non-ASCII characters) stays. Its own inverse.
// Absent and empty texts come back unchanged.
std::optional<std::string> ROT47Str(const std::optional<std::string>& value);

// The first character upper-cased (by the global C++ locale's rules), the rest as it is.
// Absent and empty texts come back unchanged.
std::optional<std::string> ToTitleCase(const std::optional<std::string>& word);

// The SHA-1 digest of plainText's ASCII bytes (every non-ASCII character, and every byte
// that is not UTF-8, counts as "?") as 40 lowercase hexadecimal digits.
std::string SHA1Encode(std::string_view plainText);

// "key:value" for each entry in the dictionary's order, joined by ",", without escaping;
// every trailing comma of the whole text is dropped. {a:1, b:2} gives "a:1,b:2".
template <class Dictionary>
std::string ConvertToString(const Dictionary& d) {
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

}  // namespace Util
