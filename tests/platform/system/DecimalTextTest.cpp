/*
 * Compares number formatting and parsing with std::to_chars and std::from_chars, which serve as
 * the reference for text, characters used, error codes and values. Each of the three comparison
 * tests runs the same seeded sample of doubles, two of them after a table of edge cases, and
 * prints the first ten mismatches while counting them all. The last test uses literals instead,
 * under a numeric locale whose decimal mark is a comma, and changes the process-wide locale and
 * environment while it runs.
 */
#include "platform/system/DecimalText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/system/ScratchDir.h"

namespace {
// With no format given, to_chars writes the fewest digits that read back to the same double and
// takes the shorter of fixed and scientific notation. It adds no terminating zero, so the string
// is cut at the returned end pointer. The longest results, such as -2.2250738585072014e-308, have
// 24 characters.
std::string libraryShortest(double value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// The precision counts significant digits as printf's %g does, and trailing zeros are dropped:
// 0.25 at 7 digits stays 0.25.
std::string libraryGeneral(double value, int digits) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits).ptr;
    return std::string(text, end);
}

// Doubles of every kind: random bit patterns (all exponents, subnormals), short decimals
// as people write them, integers near and beyond 2^53, and floats widened to doubles.
std::vector<double> sampleValues() {
    // The fixed seed gives the same engine words on every run, so a mismatch can be reproduced.
    std::mt19937_64 random(20260101);
    std::vector<double> values;
    for (int i = 0; i < 30000; ++i) {
        // About one pattern in 2048 has all exponent bits set and is an infinity or a NaN; the
        // filter at the end removes those.
        values.push_back(std::bit_cast<double>(random()));
        const auto digits = static_cast<double>(random() % 100000000);
        // The exponent runs from -20 to 19, so 12345678 with exponent -4 gives about 1234.5678.
        const int exponent = static_cast<int>(random() % 40) - 20;
        values.push_back(digits * std::pow(10.0, exponent));
        values.push_back(static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(random()))));
        // The shift of 0 to 63 bits spreads the integers over all magnitudes; unshifted words
        // would nearly all lie close to 2^64.
        values.push_back(static_cast<double>(random() >> (random() % 64)));
    }
    // Above the subnormals, a power of two has its lower neighbour half as far away as its upper
    // one, so fewer decimals below it round back to it. The loop covers every power a double can
    // hold, from the smallest subnormal up.
    for (int e = -1074; e <= 1023; ++e) values.push_back(std::ldexp(1.0, e));  // the uneven intervals
    // A NaN compares unequal to itself and would count as a mismatch in the reading test.
    std::erase_if(values, [](double v) { return !std::isfinite(v); });
    return values;
}
}  // namespace

TEST(DecimalTextTest, ShortestWritesWhatTheStandardLibraryWrites) {
    // Several values sit where the notation changes: 0.000123 and 1.23e-04 are both eight
    // characters, and a tie goes to fixed, while 1e-4 is shorter as 1e-04. 9007199254740993 is
    // 2^53 + 1, which no double holds, so it is stored as 9007199254740992.
    const double cases[] = {0.0,
                            -0.0,
                            0.5,
                            1,
                            -1,
                            2.5,
                            10,
                            0.1,
                            0.3,
                            1.0 / 3,
                            35791394,
                            1e-4,
                            1e-5,
                            1e-7,
                            123456,
                            1e15,
                            1e16,
                            1.5e16,
                            1e21,
                            1e22,
                            1e23,
                            123456789012345678901.0,
                            5e-324,
                            2.2250738585072014e-308,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::lowest(),
                            9007199254740993.0,
                            0.000123,
                            1234.5678};
    for (const double value : cases) EXPECT_EQ(DecimalText::Shortest(value), libraryShortest(value)) << value;
    EXPECT_EQ(DecimalText::Shortest(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(DecimalText::Shortest(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(DecimalText::Shortest(std::numeric_limits<double>::quiet_NaN()), "nan");

    int differences = 0;
    // The counter grows on a mismatch alone, because && stops at the first false operand; past
    // ten, mismatches are still counted but no longer printed.
    for (const double value : sampleValues())
        if (DecimalText::Shortest(value) != libraryShortest(value) && ++differences <= 10)
            ADD_FAILURE() << DecimalText::Shortest(value) << " for " << libraryShortest(value);
    EXPECT_EQ(differences, 0);
}

TEST(DecimalTextTest, GeneralWritesWhatTheStandardLibraryWrites) {
    int differences = 0;
    for (const double value : sampleValues()) {
        // Large doubles overflow to infinity here and are skipped; tiny ones become zero or
        // subnormal floats and stay in the test.
        const auto asFloat = static_cast<float>(value);
        if (!std::isfinite(asFloat)) continue;
        // Nine digits are enough to tell any two floats apart, so 17 also checks the further
        // digits of the float's exact binary value.
        for (const int digits : {1, 6, 7, 17})
            if (DecimalText::General(asFloat, digits) != libraryGeneral(asFloat, digits) &&
                ++differences <= 10)
                ADD_FAILURE() << DecimalText::General(asFloat, digits) << " for "
                              << libraryGeneral(asFloat, digits);
    }
    EXPECT_EQ(differences, 0);
}

TEST(DecimalTextTest, ReadTakesWhatTheStandardLibraryTakes) {
    const char* cases[] = {"0",
                           "-0",
                           "12",
                           "1.5",
                           "-.5",
                           "2.",
                           ".",
                           "-",
                           "",
                           "+1",
                           " 1",
                           "1e3",
                           "1E-3",
                           "1e",
                           "1e+",
                           "1.e5",
                           "-.e3",
                           "0x10",
                           "inf",
                           "-INF",
                           "infinity",
                           "Infinit",
                           "nan",
                           "-nan(abc)",
                           "nan(",
                           "nan(a b)",
                           "1e309",
                           "-1e309",
                           "1e-400",
                           "1e-310",
                           "4.9e-324",
                           "2.4e-324",
                           "0e-999",
                           "0.000e999",
                           "1.7976931348623158e308",
                           "1.7976931348623159e308",
                           "12abc",
                           "1,5",
                           "007",
                           "1e0x"};
    for (const std::string text : cases) {
        // from_chars leaves its output untouched on failure, and this start value is not compared
        // then.
        double expected = -7;
        const auto library = std::from_chars(text.data(), text.data() + text.size(), expected);
        const DecimalText::ReadResult ours = DecimalText::Read(text);
        EXPECT_EQ(ours.error, library.ec) << text;
        // After an error the code alone is compared, not the count or the value.
        if (library.ec != std::errc{}) continue;
        // Parsing may stop before the end of the text: "12abc" uses 2 characters, "1e+" uses 1
        // because its exponent has no digits, and "0x10" uses 1.
        EXPECT_EQ(ours.used, static_cast<std::size_t>(library.ptr - text.data())) << text;
        // NaN needs its own check since it equals nothing. Other values are compared by their
        // bits, which tells -0 from 0.
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(ours.value)) << text;
        else
            EXPECT_EQ(std::bit_cast<std::uint64_t>(ours.value), std::bit_cast<std::uint64_t>(expected))
                << text;
    }
    int differences = 0;
    for (const double value : sampleValues()) {
        const std::string text = libraryShortest(value);
        if (DecimalText::Read(text).value != value && ++differences <= 10) ADD_FAILURE() << text;
    }
    EXPECT_EQ(differences, 0);
}

// The machine's locales may all write "."; a German one, compiled into a scratch folder,
// writes ",".
TEST(DecimalTextTest, TheDecimalMarkIsAPointInEveryLocale) {
    const ScratchDir scratch("decimal-text");
    const std::string compile =
        "localedef -i de_DE -f UTF-8 " + (scratch.path() / "de_DE.UTF-8").string() + " 2>/dev/null";
    // Skipping here comes before the environment or the locale is changed, so nothing has to be
    // restored.
    if (std::system(compile.c_str()) != 0) GTEST_SKIP() << "localedef cannot compile a German locale here";
    ::setenv("LOCPATH", scratch.path().c_str(), 1);
    // The returned pointer refers to storage that the next setlocale call may overwrite, hence the
    // copy.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_TRUE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"));
    // Without a comma in force the checks below would pass without proving anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(DecimalText::Shortest(2.5), "2.5");
    EXPECT_EQ(DecimalText::Shortest(1e-7), "1e-07");
    // 1234567.5 lies exactly halfway between two 7-digit results, and the tie goes to the even
    // last digit.
    EXPECT_EQ(DecimalText::General(1234567.5, 7), "1234568");
    EXPECT_EQ(DecimalText::General(0.25, 7), "0.25");
    EXPECT_EQ(DecimalText::Read("2.5").value, 2.5);
    // The comma ends the number, so just the "2" is used.
    EXPECT_EQ(DecimalText::Read("2,5").used, 1u);
    std::setlocale(LC_NUMERIC, previous.c_str());
    ::unsetenv("LOCPATH");
}
