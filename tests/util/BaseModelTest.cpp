/*
 * Checks the record class that reads and writes typed values in a JSON document, and the enum
 * parser behind one of its getters. Most tests share one document that holds a value for each kind
 * of conversion, and a record built over it. The record does not take a private copy: both sides
 * see each other's writes, until UpdateDoc points the record at another map. How a getter treats a
 * missing key, a null and a value of the wrong type differs from getter to getter, so these cases
 * are checked separately.
 */
#include "util/BaseModel.h"

#include <gtest/gtest.h>

#include "util/CastError.h"
#include "util/Json.h"

namespace {
// The underlying type is int, so negative numbers fit although no member has one.
enum class Lane { Left, Right, Middle = 7 };
// The values are single bits, so they can be combined; the underlying type limits a parsed number
// to 0 to 255.
enum class Gear : std::uint8_t { None = 0, Wings = 1, Shield = 2, Magnet = 4 };
}  // namespace

// Gives the parser the member names. Such a specialization has to be declared before the first use
// that would instantiate the general template, so it stands above the tests.
template <>
struct EnumNames<Lane> {
    static constexpr std::string_view typeName = "Lane";
    static constexpr std::array<std::pair<std::string_view, Lane>, 3> members{
        {{"Left", Lane::Left}, {"Right", Lane::Right}, {"Middle", Lane::Middle}}};
};
template <>
struct EnumNames<Gear> {
    static constexpr std::string_view typeName = "Gear";
    static constexpr std::array<std::pair<std::string_view, Gear>, 4> members{
        {{"None", Gear::None}, {"Wings", Gear::Wings}, {"Shield", Gear::Shield}, {"Magnet", Gear::Magnet}}};
};

namespace {
struct PilotRecord : BaseModel {
    using BaseModel::BaseModel;
};

ValueMap parse(std::string_view json) {
    return Json::Parse(json).asMap();
}

class RecordOverDocument : public ::testing::Test {
protected:
    // Declared before record, which is built over it. Several entries are texts that look like
    // numbers or flags, to tell conversion from a plain type check.
    ValueMap doc = parse(R"({"n":"7","f":1.5,"b":true,"s":"x","i":12,"whole":12.0,"big":5000000000,
        "neg":" -3 ","null":null,"t":"true","frac":"2.5e1","huge":1e39,"comma":"1,5","hex":"0x10",
        "list":["a",1,null,"b"],"child":{"k":1},"lane":"Right","flags":"Wings, Magnet","num":"7"})");
    PilotRecord record{doc};
};
}  // namespace

TEST_F(RecordOverDocument, GettersConvertAsTheirTablesSay) {
    // The value is the text "7"; the number getters parse text as well as JSON numbers.
    EXPECT_EQ(record.GetInt("n"), 7);
    EXPECT_EQ(record.GetInt("i"), 12);
    EXPECT_EQ(record.GetInt("whole"), 12) << "a double without a fraction reads as its digits";
    EXPECT_EQ(record.GetInt("neg"), -3);
    // A missing key gives 0 here, whereas a key holding null raises an error.
    EXPECT_EQ(record.GetInt("missing"), 0);
    EXPECT_EQ(record.GetLong("big"), 5000000000);
    EXPECT_EQ(record.GetLong("missing"), 0);
    EXPECT_FLOAT_EQ(record.GetFloat("f"), 1.5f);
    EXPECT_FLOAT_EQ(record.GetFloat("n"), 7.f);
    // Exponents are accepted in text: 2.5e1 is 25.
    EXPECT_FLOAT_EQ(record.GetFloat("frac"), 25.f);
    EXPECT_FLOAT_EQ(record.GetFloat("missing"), 0.f);
    EXPECT_TRUE(record.GetBool("b"));
    EXPECT_FALSE(record.GetBool("missing"));
    EXPECT_EQ(record.GetString("s"), "x");
    EXPECT_EQ(record.GetString("n"), "7");
    // GetString does not convert: a number gives an absent result, just like a missing key.
    // GetAsString is the one that writes other values out as text.
    EXPECT_EQ(record.GetString("f"), std::nullopt);
    EXPECT_EQ(record.GetString("missing"), std::nullopt);
    EXPECT_EQ(record.GetAsString("f"), "1.5");
    EXPECT_EQ(record.GetAsString("b"), "true");
    EXPECT_EQ(record.GetAsString("child"), R"({"k":1})");
    EXPECT_EQ(record.GetAsString("missing"), "");
    EXPECT_EQ(record.Item("s"), Value("x"));
}

TEST_F(RecordOverDocument, ValuesThatDoNotConvertRaiseErrors) {
    using Getter = std::function<void()>;
    struct Case {
        std::string what;
        Getter read;
        std::string errorKind;
    };
    // Malformed or unsuitable values raise invalid_argument and numbers too large for the result
    // out_of_range. GetBool does not parse text, so even "true" is a cast error.
    const std::vector<Case> cases = {
        {"GetInt of 1.5", [&] { record.GetInt("f"); }, "invalid_argument"},
        {"GetInt of null", [&] { record.GetInt("null"); }, "invalid_argument"},
        {"GetInt of a text", [&] { record.GetInt("s"); }, "invalid_argument"},
        {"GetInt of 0x10", [&] { record.GetInt("hex"); }, "invalid_argument"},
        {"GetInt beyond 32 bits", [&] { record.GetInt("big"); }, "out_of_range"},
        {"GetLong of 1e39", [&] { record.GetLong("huge"); }, "invalid_argument"},
        {"GetFloat beyond a float", [&] { record.GetFloat("huge"); }, "out_of_range"},
        {"GetFloat with a decimal comma", [&] { record.GetFloat("comma"); }, "invalid_argument"},
        {"GetFloat of null", [&] { record.GetFloat("null"); }, "invalid_argument"},
        {"GetBool of the text true", [&] { record.GetBool("t"); }, "cast"},
        {"GetBool of null", [&] { record.GetBool("null"); }, "cast"},
        {"GetAsString of null", [&] { record.GetAsString("null"); }, "invalid_argument"},
        {"Item of a missing key", [&] { record.Item("missing"); }, "out_of_range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stays "none" if the getter returns normally, which then fails the comparison as well.
        std::string kind = "none";
        try {
            c.read();
        } catch (const CastError&) {
            kind = "cast";
        } catch (const std::invalid_argument&) {
            kind = "invalid_argument";
        } catch (const std::out_of_range&) {
            kind = "out_of_range";
        }
        EXPECT_EQ(kind, c.errorKind);
    }
}

TEST_F(RecordOverDocument, TypedAndListGetters) {
    // Get asks for the stored type exactly and gives an absent result otherwise, without raising
    // an error.
    EXPECT_EQ(record.Get<std::int64_t>("i"), 12);
    EXPECT_EQ(record.Get<std::int32_t>("i"), std::nullopt) << "JSON integers are 64-bit: no conversion";
    // "s" holds a text, so its part falls back to 0 and the sum is 12 + 0.
    EXPECT_EQ(record.Get<std::int64_t>("i").value_or(0) + record.Get<std::int64_t>("s").value_or(0), 12);
    EXPECT_EQ(record.Get<ValueMap>("child"), doc.at("child").asMap()) << "the very nested map";
    EXPECT_EQ(record.Get<Value>("null"), std::nullopt);
    EXPECT_EQ(record.Get<Value>("b"), Value(true));

    // The elements 1 and null are left out, not converted. A value that is no list gives an empty
    // result, the same as a missing key.
    EXPECT_EQ(record.GetStringList("list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(record.GetStringList("s").empty());
    EXPECT_TRUE(record.GetStringList("missing").empty());
}

TEST_F(RecordOverDocument, ModelGettersUseTheConverter) {
    std::vector<std::optional<ValueMap>> given;
    // Keeps each argument it is called with, so the test can see that the converter runs even when
    // there is no document to convert.
    auto remember = [&](const std::optional<ValueMap>& d) {
        given.push_back(d);
        return PilotRecord(d);
    };
    const PilotRecord child = record.GetModel<PilotRecord>("child", remember);
    EXPECT_EQ(child.GetInt("k"), 1);
    record.GetModel<PilotRecord>("missing", remember);
    record.GetModel<PilotRecord>("s", remember);
    ASSERT_EQ(given.size(), 3u);
    EXPECT_EQ(given[0], doc.at("child").asMap());
    EXPECT_EQ(given[1], std::nullopt) << "called with absent for a missing key";
    EXPECT_EQ(given[2], std::nullopt) << "and for a value that is not a document";

    PilotRecord mixed(parse(R"({"items":[{"k":1},{"k":2},3,null,"t"]})"));
    const auto toRecord = [](const ValueMap& d) { return PilotRecord(d); };
    const auto records = mixed.GetModelListFromArray<PilotRecord>("items", toRecord);
    ASSERT_TRUE(records);
    // Of the five elements the two documents are converted and the others skipped.
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[1].GetInt("k"), 2);
    // A missing array or a null converter gives an absent list, not an empty one.
    EXPECT_EQ(mixed.GetModelListFromArray<PilotRecord>("missing", toRecord), std::nullopt);
    EXPECT_EQ(mixed.GetModelListFromArray<PilotRecord>("items", nullptr), std::nullopt);
    // The second template argument chooses which elements are taken: with std::string only "t"
    // qualifies, and its length is 1.
    const auto texts = mixed.GetModelListFromArray<std::size_t, std::string>(
        "items", [](const std::string& t) { return t.size(); });
    EXPECT_EQ(texts, std::vector<std::size_t>{1});
}

TEST_F(RecordOverDocument, GetEnumReadsNamesNumbersAndFlags) {
    EXPECT_EQ(record.GetEnum<Lane>("lane"), Lane::Right);
    // Names separated by commas are combined bit by bit: Wings 1 and Magnet 4 give 5, which has no
    // name of its own.
    EXPECT_EQ(record.GetEnum<Gear>("flags"), static_cast<Gear>(5));
    // A text holding a number is accepted too; "7" is the value of Middle.
    EXPECT_EQ(record.GetEnum<Lane>("num"), Lane::Middle);
    EXPECT_THROW(record.GetEnum<Lane>("missing"), std::invalid_argument);
    EXPECT_THROW(record.GetEnum<Lane>("i"), std::invalid_argument) << "a JSON number is no text";
    EXPECT_THROW(record.GetEnum<Lane>("s"), std::invalid_argument);

    struct Case {
        std::string text;
        int value;  // -1: std::invalid_argument, -2: std::out_of_range
    };
    // Spaces around a name are ignored, but case counts and an empty part is an error. A number
    // needs no matching member: 255 passes because it fits the underlying type, while 256 and -1
    // do not.
    const std::vector<Case> cases = {
        {" Shield ", 2}, {"Wings,Shield,Magnet", 7}, {"255", 255},   {"+4", 4},  {"shield", -1},
        {"", -1},        {"Wings,,Shield", -1},      {"Wings,", -1}, {"2x", -1}, {"256", -2},
        {"-1", -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.value == -1) {
            EXPECT_THROW(EnumParser::Parse<Gear>(c.text), std::invalid_argument);
        } else if (c.value == -2) {
            EXPECT_THROW(EnumParser::Parse<Gear>(c.text), std::out_of_range);
        } else {
            EXPECT_EQ(EnumParser::Parse<Gear>(c.text), static_cast<Gear>(c.value));
        }
    }
    EXPECT_EQ(EnumParser::Parse<Lane>("-1"), static_cast<Lane>(-1))
        << "any number of a signed underlying type";
}

TEST_F(RecordOverDocument, WritesGoToTheCallersMap) {
    record.Set("s", "y");
    // With a second argument Item writes, and it adds the key if it is not there yet.
    record.Item("added", 3);
    EXPECT_EQ(doc.at("s"), Value("y"));
    EXPECT_EQ(doc.at("added"), Value(3));
    doc.set("n", "8");
    EXPECT_EQ(record.GetInt("n"), 8) << "changes by others are seen";

    // The nested map is shared as well, so the child's write below shows up inside doc.
    PilotRecord child(record.Get<ValueMap>("child"));
    child.Set("k", 2);
    EXPECT_EQ(Json::Write(doc.at("child")), R"({"k":2})")
        << "a nested record writes into the enclosing document";

    ValueMap other = parse(R"({"n":1})");
    // Points the record at another map; nothing is merged, so reads and writes go to other from
    // here on.
    record.UpdateDoc(other);
    EXPECT_EQ(record.GetInt("n"), 1);
    record.Set("s", "z");
    EXPECT_EQ(doc.at("s"), Value("y")) << "the old document is no longer touched";
    EXPECT_EQ(other.at("s"), Value("z"));
}

TEST(RecordWithoutDocument, OnlySetAndGetRawWork) {
    PilotRecord record;
    EXPECT_EQ(record.GetRaw(), std::nullopt);
    // Without a document Set does nothing: it raises no error and creates no document.
    record.Set("a", 1);
    EXPECT_EQ(record.GetRaw(), std::nullopt);
    // Includes Item with a value, which writes but raises an error here, unlike Set. No key is
    // looked up, so the error is about the document and not about "a".
    const std::vector<std::function<void()>> reads = {
        [&] { record.GetInt("a"); },        [&] { record.GetLong("a"); },
        [&] { record.GetFloat("a"); },      [&] { record.GetBool("a"); },
        [&] { record.GetString("a"); },     [&] { record.GetAsString("a"); },
        [&] { record.GetStringList("a"); }, [&] { record.Get<Value>("a"); },
        [&] { record.GetEnum<Lane>("a"); }, [&] { record.Item("a"); },
        [&] { record.Item("a", 1); },       [&] { record.GetModel<int>("a", [](auto&) { return 0; }); },
    };
    for (std::size_t i = 0; i < reads.size(); ++i) EXPECT_THROW(reads[i](), std::logic_error) << i;
    // Needs no document, and names the derived type although the method comes from BaseModel.
    EXPECT_EQ(record.ToString(), "(anonymous namespace)::PilotRecord") << "its type's name";
}
