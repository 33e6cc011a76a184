/*
 * Decodes marked UTF-8, UTF-16 and UTF-32 bytes into UTF-8, and reduces UTF-8 to ASCII. DecodeText
 * picks the decoder from the byte order mark, and the UTF-16 and UTF-32 decoders emit their output
 * through AppendUtf8. Malformed units become U+FFFD there, whereas NextCodePoint reports malformed
 * UTF-8 as an absent value and leaves the substitute to its caller.
 */
#include "util/TextCodec.h"

#include <cstdint>

namespace {
using namespace std::string_view_literals;

constexpr char32_t kReplacement = 0xFFFD;

bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Reads code units of `width` bytes in the given byte order.
std::uint32_t unitAt(std::string_view bytes, std::size_t pos, int width, bool bigEndian) {
    std::uint32_t unit = 0;
    // Takes the most significant byte first in either order. The little-endian pair 41 00 is read
    // as 00, then 41, giving 0x41. The caller makes sure that width bytes remain.
    for (int i = 0; i < width; ++i) {
        const auto byte =
            static_cast<unsigned char>(bytes[pos + static_cast<std::size_t>(bigEndian ? i : width - 1 - i)]);
        unit = (unit << 8) | byte;
    }
    return unit;
}

std::string fromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    std::size_t pos = 0;
    while (pos + 2 <= bytes.size()) {
        char32_t c = unitAt(bytes, pos, 2, bigEndian);
        pos += 2;
        if (c >= 0xD800 && c <= 0xDBFF && pos + 2 <= bytes.size()) {
            const char32_t low = unitAt(bytes, pos, 2, bigEndian);
            // The second unit is consumed only if it completes the pair. Otherwise pos stays put,
            // the lone high surrogate becomes U+FFFD and the next round decodes that unit by
            // itself.
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                pos += 2;
            }
        }
        TextCodec::AppendUtf8(out, isSurrogate(c) ? kReplacement : c);
    }
    // A single byte left at the end cannot form a unit and yields one replacement character.
    if (pos < bytes.size()) TextCodec::AppendUtf8(out, kReplacement);
    return out;
}

std::string fromUtf32(std::string_view bytes, bool bigEndian) {
    std::string out;
    std::size_t pos = 0;
    for (; pos + 4 <= bytes.size(); pos += 4) {
        const char32_t c = unitAt(bytes, pos, 4, bigEndian);
        TextCodec::AppendUtf8(out, c > 0x10FFFF || isSurrogate(c) ? kReplacement : c);
    }
    // One to three leftover bytes yield a single replacement character together.
    if (pos < bytes.size()) TextCodec::AppendUtf8(out, kReplacement);
    return out;
}
}  // namespace

// pos must be inside text on entry. It moves past the whole sequence on success and by exactly one
// byte on failure, so a loop over it always advances and can pick up again at the next valid lead
// byte.
std::optional<char32_t> TextCodec::NextCodePoint(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    int length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    }
    // length is still 0 for bytes that cannot start a sequence: stray continuation bytes, C0 and
    // C1, and F5 upwards. The second test catches a sequence cut off by the end of the text.
    if (length == 0 || pos + static_cast<std::size_t>(length) > text.size()) {
        ++pos;
        return std::nullopt;
    }
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        c = (c << 6) | (next & 0x3F);
    }
    // minimum rejects overlong forms, such as E0 80 80 for 0. F4 90 80 80 has a permitted lead
    // byte but gives 0x110000, beyond the last code point.
    if (c < minimum || c > 0x10FFFF || isSurrogate(c)) {
        ++pos;
        return std::nullopt;
    }
    pos += static_cast<std::size_t>(length);
    return c;
}

// Encodes c as given, without checking for surrogates or values above 0x10FFFF; the decoders above
// replace those before calling.
void TextCodec::AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string TextCodec::DecodeText(std::string_view bytes) {
    // UTF-32 LE before UTF-16 LE: its mark begins with the same two bytes.
    if (bytes.starts_with("\xFF\xFE\x00\x00"sv)) return fromUtf32(bytes.substr(4), false);
    // The sv suffix keeps the zero bytes. As a plain C string this mark would end at its first
    // byte, and the empty prefix would match any input.
    if (bytes.starts_with("\x00\x00\xFE\xFF"sv)) return fromUtf32(bytes.substr(4), true);
    // The bytes after a UTF-8 mark are copied without validation, as is input without a mark.
    if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE")) return fromUtf16(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return fromUtf16(bytes.substr(2), true);
    return std::string(bytes);
}

std::string TextCodec::ToAscii(std::string_view text) {
    std::string ascii;
    // Each step consumes at least one byte and adds one character, so the result never outgrows
    // this reservation.
    ascii.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::optional<char32_t> c = NextCodePoint(text, pos);
        ascii += c && *c < 0x80 ? static_cast<char>(*c) : '?';
    }
    return ascii;
}
