/*
 * Walks the text one character at a time. Where a well-formed, printable UTF-8 sequence starts it
 * is copied whole; elsewhere a single byte is escaped and the walk resumes at the very next byte.
 * Quote only wraps the result of Printable.
 */
#include "platform/system/QuotedText.h"

#include <cstdio>

namespace {
// The length of the UTF-8 sequence of printable characters starting at `at`, 0 when the
// byte there must be escaped.
std::size_t printableSequence(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x20 || lead == 0x7f) return 0;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned min = 0;
    // 0xc0 and 0xc1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        min = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        min = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text has its bytes escaped one by one.
    if (at + length > text.size()) return 0;
    // The mask keeps the lead byte's payload bits: for 0xc3 0xa9 it leaves 3, and the loop makes 3
    // << 6 | 0x29 = 0xe9.
    unsigned code = lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xc0) != 0x80) return 0;
        code = code << 6 | (next & 0x3f);
    }
    const bool surrogate = code >= 0xd800 && code <= 0xdfff;
    const bool c1Control = code >= 0x80 && code < 0xa0;
    // The minimum refuses overlong forms: 0xe0 0x80 0x80 decodes to 0, below 0x800.
    return code < min || code > 0x10ffff || surrogate || c1Control ? 0 : length;
}

std::string escape(unsigned char byte) {
    switch (byte) {
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            break;
    }
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02x", byte);
    return text;
}
}  // namespace

std::string QuotedText::Printable(std::string_view text, std::size_t limit) {
    std::string out;
    std::size_t shown = 0;  // characters, an escape counting as one
    for (std::size_t at = 0; at < text.size(); ++shown) {
        // Tested only while text remains, so a text of exactly `limit` characters gets no "...".
        if (shown == limit) return out + "...";
        const std::size_t length = printableSequence(text, at);
        if (length == 0) {
            out += escape(static_cast<unsigned char>(text[at]));
            ++at;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    return out;
}

std::string QuotedText::Quote(std::string_view text, std::size_t limit) {
    return '\'' + Printable(text, limit) + '\'';
}
