/*
 * Checks the JSON reader and writer one by one, then the round trip between them. Parse reports
 * bad text by throwing JsonError and TryParse by an empty optional, so the malformed cases run
 * through both. Nesting is bounded by the same constant in both directions. Values that JSON has
 * no form for are refused when writing, not replaced by something else.
 */
#include "util/Json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "util/JsonError.h"

namespace {

// Lists inside lists: nested(2) gives [[]].
std::string nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonTest, ReadsEveryKind) {
    const Value v =
        Json::Parse(R"({"i":-7,"big":9223372036854775807,"huge":18446744073709551616,"f":1.5,"e":1E+07,)"
                    R"("t":true,"n":null,"s":"a\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00","l":[1,[],{}]})");
    const ValueMap m = v.asMap();
    EXPECT_EQ(m.at("i"), Value(std::int64_t{-7}));
    EXPECT_EQ(m.at("big"), Value(std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(m.at("huge"), Value(18446744073709551616.0));
    EXPECT_EQ(m.at("f"), Value(1.5));
    EXPECT_EQ(m.at("e"), Value(1e7));
    EXPECT_EQ(m.at("t"), Value(true));
    EXPECT_TRUE(m.at("n").isNull());
    EXPECT_EQ(m.at("s"), Value("a\"\\/\b\f\n\r\t\xc3\xa9\xf0\x9f\x98\x80"));
    const ValueList l = m.at("l").asList();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_TRUE(l.at(1).isList());
    EXPECT_TRUE(l.at(2).isMap());
}

TEST(JsonTest, RepeatedKeyKeepsFirstPositionAndLastValue) {
    const ValueMap m = Json::Parse(R"({"a":1,"b":2,"a":3})").asMap();
    // Comparing written text checks the order of the keys as well as their values.
    EXPECT_EQ(Json::Write(m), R"({"a":3,"b":2})");
}

TEST(JsonTest, WritesCompactly) {
    // Float and double are written differently: a whole float loses its fraction ("3"), a whole
    // double keeps it ("3.0"), and a float has at most seven significant digits. The integer
    // -9007199254740993 lies beyond 2^53, so a detour through double would change its last digit.
    // Slashes and non-ASCII letters go out unescaped.
    const struct {
        Value value;
        const char* json;
    } cases[] = {
        {ValueMap{}, "{}"},
        {ValueMap{{"coins", 120}, {"player_name", "Ann"}}, R"({"coins":120,"player_name":"Ann"})"},
        {ValueList{Value(), true, false}, "[null,true,false]"},
        {Value(std::int64_t{-9007199254740993}), "-9007199254740993"},
        {Value(12345678.0f), "1.234568E+07"},
        {Value(0.25f), "0.25"},
        {Value(3.0f), "3"},
        {Value(0.1), "0.1"},
        {Value(3.0), "3.0"},
        {Value(1e300), "1e+300"},
        {Value("q\"b\\s/\b\f\n\r\t\x01\xc3\xa9"), R"("q\"b\\s/\b\f\n\r\t\u0001é")"},
        {ValueMap{{"n\"k", ValueMap{{"l", ValueList{1, ValueList{}}}}}}, R"({"n\"k":{"l":[1,[]]}})"},
    };
    for (const auto& c : cases) EXPECT_EQ(Json::Write(c.value), c.json);
}

TEST(JsonTest, WrittenDocumentsReadBackEqual) {
    // The value 0.30000000000000004 needs its 17 significant digits to read back as the same
    // double.
    const ValueMap doc{
        {"text", "Up and away \xe2\x9c\x88"},
        {"whole", std::int64_t{-12}},
        {"fraction", 0.30000000000000004},
        {"wholeDouble", 2.0},
        {"flags", ValueList{true, false, nullptr}},
        {"nested", ValueMap{{"empty", ValueMap{}}, {"list", ValueList{}}}},
    };
    const Value back = Json::Parse(Json::Write(doc));
    EXPECT_TRUE(back.deepEquals(doc)) << Json::Write(back);
}

TEST(JsonTest, RejectsMalformedText) {
    // Besides broken syntax this covers 1e400, which is well formed but too large for a double, a
    // raw line break inside a string, and bytes that are not valid UTF-8.
    const char* cases[] = {
        "",         "{",         "{\"a\":}", "[1,]",         "{'a':1}",  "tru",
        "01",       "1.",        "[1] 2",    "\"\\x\"",      "NaN",      "1e400",
        "/*c*/ {}", "{\"a\" 1}", "\"\xff\"", "\"\xc0\xaf\"", "\"a\nb\"", "{\"a\":1,}",
    };
    for (const char* text : cases) {
        EXPECT_THROW(Json::Parse(text), JsonError) << text;
        EXPECT_FALSE(Json::TryParse(text).has_value()) << text;
    }
}

TEST(JsonTest, ErrorMessagesSayWhere) {
    try {
        Json::Parse("{\"a\": tru}");
        FAIL();
    } catch (const JsonError& e) {
        // Column 10 is the closing brace, the first character that cannot continue "tru"; columns
        // count from 1.
        EXPECT_THAT(e.what(), testing::StartsWith("parse error at line 1, column 10: "));
    }
}

TEST(JsonTest, TryParseTellsNullFromFailure) {
    // A filled optional that holds a null value means the text was read; an empty optional would
    // mean failure.
    const auto parsed = Json::TryParse("null");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_TRUE(parsed->isNull());
}

TEST(JsonTest, NestingLimit) {
    EXPECT_NO_THROW(Json::Parse(nested(Value::kMaxNestingDepth)));
    EXPECT_THROW(Json::Parse(nested(Value::kMaxNestingDepth + 1)), JsonError);
    // Far deeper input fails just as cleanly, without exhausting the stack.
    EXPECT_FALSE(Json::TryParse(std::string(1'000'000, '[')).has_value());

    ValueList deepest;
    Value top = deepest;
    // The innermost list is level 1 and the loop wraps it kMaxNestingDepth - 1 times, which lands
    // exactly on the limit. One more wrapping must fail.
    for (int i = 1; i < Value::kMaxNestingDepth; ++i) top = ValueList{top};
    EXPECT_EQ(Json::Write(top), nested(Value::kMaxNestingDepth));
    EXPECT_THROW(Json::Write(ValueList{top}), JsonError);
}

TEST(JsonTest, RefusesValuesJsonCannotHold) {
    const Value cases[] = {
        Value(std::nan("")),
        Value(std::numeric_limits<double>::infinity()),
        Value(-std::numeric_limits<float>::infinity()),
        Value("\xff"),
        ValueMap{{"\xc3", 1}},
    };
    // Wrapping the value in a list shows that the check reaches inside containers. The last case
    // has the bad UTF-8 in a key, not in a value.
    for (const Value& v : cases) EXPECT_THROW(Json::Write(ValueList{v}), JsonError) << v.kindName(v.kind());
}

}  // namespace
