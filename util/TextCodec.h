#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// UTF-8 text handling: stepping through code points, encoding them, and turning file bytes
// into UTF-8 text according to their byte-order mark.
class TextCodec {
public:
    // The code point starting at pos (below text.size()), moving pos past it. A byte that does not begin a
    // well-formed UTF-8 sequence (stray continuation, overlong form, surrogate, beyond
    // U+10FFFF, cut short) gives absent and moves pos by one byte.
    static std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& pos);
    static void AppendUtf8(std::string& out, char32_t codePoint);
    // The ASCII form of a UTF-8 text: every character beyond ASCII, and every byte that is
    // not UTF-8, becomes one "?".
    static std::string ToAscii(std::string_view text);

    // Text from a file's bytes: a UTF-8, UTF-16 (LE/BE) or UTF-32 (LE/BE) byte-order mark
    // selects the encoding and is dropped; without one the bytes are taken as UTF-8.
    // Unpaired surrogates and incomplete trailing units become U+FFFD.
    static std::string DecodeText(std::string_view bytes);
};
