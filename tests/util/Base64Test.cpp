/*
 * Checks that Base64 encodes and decodes known pairs and arbitrary bytes, and that it refuses
 * malformed text.
 */
#include "util/Base64.h"

#include <gtest/gtest.h>

namespace {

TEST(Base64Test, Rfc4648Vectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"user:", "dXNlcjo="},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64::Encode(bytes), text);
        EXPECT_EQ(Base64::Decode(text), bytes);
    }
}

TEST(Base64Test, EveryByteRoundTrips) {
    // Holds the zero byte and those above 127 too, so neither direction may stop at a terminator
    // or depend on the sign of char.
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    const std::string text = Base64::Encode(bytes);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(Base64::Decode(text), bytes);
}

TEST(Base64Test, RejectsMalformedText) {
    // Covers wrong lengths, misplaced padding, white space and the URL-safe characters "-" and
    // "_".
    for (const char* text : {"Zm9", "Zm9v!", "Zg=a", "====", "Z===", " Zm9v", "Zm9v\n", "Zm-_"})
        EXPECT_THROW(Base64::Decode(text), std::invalid_argument) << text;
}

}  // namespace
