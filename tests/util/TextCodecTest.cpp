/*
 * Tests UTF-8 stepping and encoding, and the decoding of whole texts by their byte-order mark.
 * Stepping reports malformed input as an absent code point and carries on, while DecodeText puts
 * U+FFFD in place of broken UTF-16 or UTF-32 units. The first test also encodes what it decoded,
 * so the two directions check each other.
 */
#include "util/TextCodec.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// N counts the terminating NUL, hence N - 1. Building the string from a plain pointer would stop
// at the first embedded zero byte.
template <std::size_t N>
std::string bytesOf(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

TEST(TextCodecTest, StepsThroughWellFormedUtf8Only) {
    // A malformed sequence costs one absent point per byte, not one for the whole sequence. After
    // E2 in "\xe2(a" the reader moves a single byte, so "(" and "a" are still read normally.
    const struct {
        std::string text;
        std::vector<std::optional<char32_t>> points;
    } cases[] = {
        {"a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", {U'a', U'\u00e9', U'\u20ac', U'\U0001F600'}},
        {"\xc0\xaf", {std::nullopt, std::nullopt}},                    // overlong "/"
        {"\xe0\x80\xaf", {std::nullopt, std::nullopt, std::nullopt}},  // overlong, three bytes
        {"\xed\xa0\x80", {std::nullopt, std::nullopt, std::nullopt}},  // a surrogate
        {"\xf4\x90\x80\x80", {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},  // beyond U+10FFFF
        {"\xe2\x82", {std::nullopt, std::nullopt}},                                      // cut short
        {"\xe2(a", {std::nullopt, U'(', U'a'}},  // continuation missing
        {"\x80z", {std::nullopt, U'z'}},         // stray continuation
    };
    for (const auto& c : cases) {
        std::vector<std::optional<char32_t>> points;
        for (std::size_t pos = 0; pos < c.text.size();)
            points.push_back(TextCodec::NextCodePoint(c.text, pos));
        EXPECT_EQ(points, c.points) << c.text;

        std::string encoded;
        for (const auto& p : points)
            if (p) TextCodec::AppendUtf8(encoded, *p);
        // Malformed bytes were skipped while encoding, so the text can match its source only if
        // there were none.
        if (std::find(points.begin(), points.end(), std::nullopt) == points.end()) {
            EXPECT_EQ(encoded, c.text);
        }
    }
}

TEST(TextCodecTest, DecodesByTheByteOrderMark) {
    const std::string smile = "\xf0\x9f\x98\x80";
    const std::string replacement = "\xef\xbf\xbd";
    // FF FE also begins the UTF-32 mark FF FE 00 00, so the longer mark has to be tried first. In
    // the first UTF-16 case the bytes 3D D8 00 DE are the units D83D and DE00, which combine to
    // U+1F600.
    const std::pair<std::string, std::string> cases[] = {
        {"plain \xff", "plain \xff"},  // no mark: the bytes stay as they are
        {"\xEF\xBB\xBFx", "x"},
        {bytesOf("\xFF\xFEx\0\x3D\xD8\x00\xDE"), "x" + smile},
        {bytesOf("\xFE\xFF\0x\xD8\x3D\xDE\x00"), "x" + smile},
        {bytesOf("\xFF\xFE\x00\xD8x\0"), replacement + "x"},  // unpaired high surrogate
        {bytesOf("\xFF\xFE\x00\xDC"), replacement},           // unpaired low surrogate
        {bytesOf("\xFF\xFEx\0y"), "x" + replacement},         // odd trailing byte
        {bytesOf("\xFF\xFE\0\0\x00\xF6\x01\x00"), smile},
        {bytesOf("\0\0\xFE\xFF\0\x11\0\0"), replacement},  // beyond U+10FFFF
        {bytesOf("\xFF\xFE\0\0x\0\0"), replacement},       // incomplete unit
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(TextCodec::DecodeText(bytes), text);
}

}  // namespace
