/*
 * Exercises the Value, ValueMap and ValueList types. Containers behave as handles onto shared
 * storage, maps remember insertion order, and the accessors convert nothing between kinds. Because
 * == on containers compares identity, content is checked through deepEquals, Json::Write or keysOf
 * instead. Each test builds its own values, so the tests share no state and can run in any order.
 */
#include "util/Value.h"

#include <gtest/gtest.h>

#include "util/CastError.h"
#include "util/Json.h"
#include "util/JsonError.h"

namespace {

// Returns the keys in enumeration order, so that a test can compare the order itself, which
// lookups by key would not reveal.
std::vector<std::string> keysOf(const ValueMap& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    return keys;
}

TEST(ValueTest, MapsAndListsAreSharedByEveryHolder) {
    ValueMap document;
    ValueMap record;
    // The record goes in while it is still empty. The later writes show up in the document only
    // because it holds a handle and not a snapshot.
    document.set("record", record);
    ValueList items{1, 2};
    record.set("items", items);

    // Writes through the record and the list are seen through the document, and back.
    record.set("name", "Ann");
    items.add(3);
    const ValueMap viaDocument = document.at("record").asMap();
    EXPECT_EQ(viaDocument.at("name"), Value("Ann"));
    EXPECT_EQ(viaDocument.at("items").asList().size(), 3u);
    // viaDocument is const, yet its list can be edited: const on the map does not extend to the
    // nested container.
    viaDocument.at("items").asList().set(0, "first");
    EXPECT_EQ(items.at(0), Value("first"));

    // copy() gives a separate map whose nested containers are still shared.
    ValueMap shallow = record.copy();
    shallow.set("name", "Bob");
    EXPECT_EQ(record.at("name"), Value("Ann"));
    // For containers == means the same storage, so this shows that the list was not duplicated by
    // copy().
    EXPECT_EQ(shallow.at("items"), record.at("items"));
}

TEST(ValueTest, MapEnumeratesInInsertionOrder) {
    ValueMap map{{"b", 1}, {"a", 2}, {"c", 3}};
    map.set("a", 20);  // replacing keeps the position
    map.set("d", 4);
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{"b", "a", "c", "d"}));
    EXPECT_EQ(map.at("a"), Value(20));

    EXPECT_TRUE(map.erase("a"));
    EXPECT_FALSE(map.erase("a"));
    map.set("a", 5);  // after erasing, a key comes back at the end
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{"b", "c", "d", "a"}));
    // "c" and "d" were behind the erased entry, so their lookups would go wrong if erasing left
    // old positions in use.
    EXPECT_EQ(map.at("c"), Value(3));
    EXPECT_EQ(map.at("d"), Value(4));
}

TEST(ValueTest, MissingKeyAndPresentNullAreDistinct) {
    ValueMap map{{"gone", nullptr}};
    EXPECT_TRUE(map.contains("gone"));
    // ASSERT ends the test here on failure, so the next line never dereferences an empty optional.
    ASSERT_TRUE(map.get("gone").has_value());
    EXPECT_TRUE(map.get("gone")->isNull());
    EXPECT_FALSE(map.get("missing").has_value());
    EXPECT_THROW(map.at("missing"), std::out_of_range);
    EXPECT_TRUE(Value(std::optional<std::string>()).isNull());
    EXPECT_EQ(Value(std::optional<std::string>("x")), Value("x"));
}

TEST(ValueTest, ChangingAContainerWhileEnumeratingItThrows) {
    ValueMap map{{"a", 1}, {"b", 2}};
    // The loop is the guarded statement: the key "ax" is new, so set() has to insert. The
    // exception may come from set() or from the next iteration step; the test accepts either.
    EXPECT_THROW(for (const auto& entry : map) map.set(entry.first + "x", 0), std::logic_error);
    ValueList list{1, 2};
    EXPECT_THROW(for (const Value& v : list) list.add(v), std::logic_error);

    // Replacing values is not a structural change.
    for (const auto& entry : map) map.set(entry.first, 7);
    EXPECT_EQ(map.at("a"), Value(7));
}

TEST(ValueTest, ListEditing) {
    ValueList list{"a", "b"};
    // The list becomes z, a, b. Index 3 then equals the size, which insert() accepts as an append,
    // giving four elements; 5 is past the end, and at(4) already is too.
    list.insert(0, "z");
    list.insert(3, "end");
    EXPECT_THROW(list.insert(5, "x"), std::out_of_range);
    EXPECT_THROW(list.at(4), std::out_of_range);
    EXPECT_EQ(list.indexOf("b"), 2u);
    EXPECT_FALSE(list.indexOf("q").has_value());
    EXPECT_TRUE(list.remove("a"));
    EXPECT_FALSE(list.remove("a"));
    list.removeAt(0);
    EXPECT_EQ(Json::Write(list), R"(["b","end"])");
}

TEST(ValueTest, EqualityIsByKindAndValueForScalarsAndByIdentityForContainers) {
    EXPECT_EQ(Value(1), Value(1));
    EXPECT_NE(Value(1), Value(std::int64_t{1}));
    EXPECT_NE(Value(std::int64_t{1}), Value(1.0));
    // 1.5 is exact in both float and double, so rounding cannot explain the difference; only the
    // kind can.
    EXPECT_NE(Value(1.5f), Value(1.5));
    EXPECT_EQ(Value(), Value(nullptr));
    EXPECT_NE(Value(""), Value());

    ValueMap a{{"k", 1}};
    ValueMap b{{"k", 1}};
    EXPECT_EQ(Value(a), Value(a));
    EXPECT_NE(Value(a), Value(b));
    EXPECT_TRUE(Value(a).deepEquals(b));
    b.set("k", 2);
    EXPECT_FALSE(Value(a).deepEquals(b));
    // Deep comparison ignores the key order of maps, while the order of list elements counts.
    EXPECT_TRUE(Value(ValueMap{{"x", 1}, {"y", 2}}).deepEquals(ValueMap{{"y", 2}, {"x", 1}}));
    EXPECT_FALSE(Value(ValueList{1, 2}).deepEquals(ValueList{2, 1}));

    ValueList list{1, a};
    EXPECT_TRUE(list.contains(a));
    EXPECT_FALSE(list.contains(b));
}

TEST(ValueTest, AccessorsRefuseOtherKinds) {
    EXPECT_EQ(Value(5).asInt32(), 5);
    EXPECT_EQ(Value(std::int64_t{5}).tryGet<std::int64_t>(), 5);
    // Even a widening read that would lose nothing is refused, with an empty optional here and a
    // CastError from the as... accessors.
    EXPECT_FALSE(Value(5).tryGet<std::int64_t>().has_value());
    EXPECT_FALSE(Value("5").tryGet<ValueMap>().has_value());
    // Written as try/catch because EXPECT_THROW would not check the message, which has to name
    // both the actual and the requested kind.
    try {
        Value(std::int64_t{5}).asInt32();
        FAIL() << "a 64-bit integer was read as a 32-bit one";
    } catch (const CastError& e) {
        EXPECT_STREQ(e.what(), "value is a 64-bit integer, not a 32-bit integer");
    }
    EXPECT_THROW(Value().asText(), CastError);
    EXPECT_THROW(Value(ValueList{}).asMap(), CastError);
}

TEST(ValueTest, NumberKinds) {
    for (const Value& v : {Value(1), Value(std::int64_t{1}), Value(1.0f), Value(1.0)})
        EXPECT_TRUE(v.isNumber()) << v.toText();
    for (const Value& v : {Value(), Value(true), Value("1"), Value(ValueList{})})
        EXPECT_FALSE(v.isNumber()) << v.toText();
}

TEST(ValueTest, TextForms) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so that row fails if 64-bit
    // integers are printed by way of double. Floats and doubles also differ in exponent style:
    // 1.234568E+07 against 1e+20. Text is bare at the top level but quoted inside a container.
    const struct {
        Value value;
        const char* text;
    } cases[] = {
        {Value(), ""},
        {Value(true), "true"},
        {Value(-42), "-42"},
        {Value(std::int64_t{9007199254740993}), "9007199254740993"},
        {Value(1.5f), "1.5"},
        {Value(12345678.0f), "1.234568E+07"},
        {Value(0.00001f), "1E-05"},
        {Value(100.0f), "100"},
        {Value(0.1), "0.1"},
        {Value(1.0), "1"},
        {Value(1e20), "1e+20"},
        {Value("a \"b\""), "a \"b\""},
        {Value(ValueMap{{"a", ValueList{1, "x"}}}), R"({"a":[1,"x"]})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.toText(), c.text);
}

TEST(ValueTest, SelfContainingValuesAreCaughtByTheNestingLimit) {
    ValueList list;
    list.add(list);
    EXPECT_THROW(Json::Write(list), JsonError);
    // A second, separate cycle is needed, since comparing a list with itself could be settled by
    // identity without descending.
    ValueList other;
    other.add(other);
    EXPECT_THROW(Value(list).deepEquals(other), JsonError);
    list.clear();  // break the cycle so the test does not leak
    other.clear();
}

}  // namespace
