/*
 * Checks the key-value store that sits on a PreferenceStore and keeps an index of its keys and
 * their types under "__KEYS". The tests change data through the store, then compare two views: the
 * live one in memory and the one a fresh PreferenceStore reads from the same file. The difference
 * between the views shows which calls commit at once and which wait for Save or the end of a
 * commit scope.
 */
#include "storage/DefaultLocalStorage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/system/ScratchDir.h"
#include "util/BaseModel.h"

namespace {
class DefaultLocalStorageTest : public ::testing::Test {
protected:
    // The preference file as the next launch reads it.
    PreferenceStore committed() const { return PreferenceStore(file); }

    // The order of these members matters: each is built from the one before it, and they are
    // destroyed in reverse, so the folder outlives the stores that use it.
    ScratchDir dir;
    std::filesystem::path file = dir.path();  // the store's folder
    PreferenceStore prefs{file};
    DefaultLocalStorage store{prefs};
};
}  // namespace

TEST_F(DefaultLocalStorageTest, EverySetIsCommittedWithItsIndexEntry) {
    store.SetInt("COINS_COUNT", 100);
    EXPECT_EQ(committed().GetInt("COINS_COUNT"), 100);
    EXPECT_EQ(committed().GetString("__KEYS"), "COINS_COUNT:int");

    store.SetFloat("volume", 0.5f);
    store.SetString("player_name", "Ann");
    store.SetBool("IS_MUSIC", true);
    EXPECT_EQ(committed().GetFloat("volume"), 0.5f);
    EXPECT_EQ(committed().GetString("player_name"), "Ann");
    // A boolean is stored as the integer 1 or 0, which is why its index entry below says int.
    EXPECT_EQ(committed().GetInt("IS_MUSIC"), 1);
    EXPECT_EQ(committed().GetString("__KEYS"),
              "COINS_COUNT:int,volume:float,player_name:string,IS_MUSIC:int");

    // A new store over the same file reads the index back.
    PreferenceStore again(file);
    EXPECT_EQ(DefaultLocalStorage(again).SerializeKeys(), store.SerializeKeys());
}

TEST_F(DefaultLocalStorageTest, TheFirstTypeOfAKeyStaysInTheIndex) {
    store.SetInt("score", 1);
    store.SetFloat("score", 2.5f);
    EXPECT_EQ(store.SerializeKeys(), "score:int");
    EXPECT_EQ(store.GetFloat("score"), 2.5f);
    // The preference store holds a float now; an integer read of it is the default.
    EXPECT_EQ(store.GetInt("score"), 0);
}

TEST_F(DefaultLocalStorageTest, MissingKeysAndBooleans) {
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetFloat("missing"), 0.0f);
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_EQ(store.GetStringOrDefault("missing"), "");
    EXPECT_FALSE(store.GetBool("missing"));
    EXPECT_FALSE(store.GetBoolOrDefault("missing"));

    // Only exactly 1 reads as true; 2 and -1 are false, unlike the usual C++ conversion.
    for (const auto& [stored, expected] :
         std::vector<std::pair<int, bool>>{{1, true}, {0, false}, {2, false}, {-1, false}}) {
        store.SetInt("flag", stored);
        EXPECT_EQ(store.GetBool("flag"), expected) << stored;
        EXPECT_EQ(store.GetBoolOrDefault("flag"), expected) << stored;
    }
    store.SetBool("flag", true);
    EXPECT_EQ(store.GetInt("flag"), 1);
    store.SetBool("flag", false);
    EXPECT_EQ(store.GetInt("flag"), 0);
}

// The pieces are joined with commas, so the trailing comma of "a,b," stands for a third, empty
// piece. An empty list reads back as unset, just as a missing key does.
TEST_F(DefaultLocalStorageTest, TextListsKeepEmptyPieces) {
    store.SetStringArray("list", {"a", "b", ""});
    EXPECT_EQ(store.GetString("list"), "a,b,");
    EXPECT_EQ(store.GetStringArray("list"), (std::vector<std::string>{"a", "b", ""}));
    store.SetStringArray("list", {});
    EXPECT_EQ(store.GetStringArray("list"), std::nullopt);
    EXPECT_EQ(store.GetStringArray("missing"), std::nullopt);
}

TEST_F(DefaultLocalStorageTest, IncrementAndDecrementStartFromZeroAndWrapAtTheLimits) {
    store.Increment("up");
    store.Decrement("down");
    EXPECT_EQ(committed().GetInt("up"), 1);
    EXPECT_EQ(committed().GetInt("down"), -1);
    store.SetInt("top", std::numeric_limits<std::int32_t>::max());
    store.Increment("top");
    // 2147483647 plus 1 becomes -2147483648, and the decrement below brings it back.
    EXPECT_EQ(store.GetInt("top"), std::numeric_limits<std::int32_t>::min());
    store.Decrement("top");
    EXPECT_EQ(store.GetInt("top"), std::numeric_limits<std::int32_t>::max());
}

TEST_F(DefaultLocalStorageTest, DeletionsUpdateTheIndexAndWaitForTheNextCommit) {
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    // This setter neither adds an index entry nor commits; the value reaches the file with the
    // Save below.
    store.SetStringWithoutKey("unindexed", "x");
    EXPECT_FALSE(committed().HasKey("unindexed"));
    store.Save();
    EXPECT_EQ(committed().GetString("__KEYS"), "a:int,b:int");

    store.DeleteKey("a");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.SerializeKeys(), "b:int");
    // The live store has already forgotten "a", but the file keeps it until Save.
    EXPECT_TRUE(committed().HasKey("a"));
    store.Save();
    EXPECT_FALSE(committed().HasKey("a"));
    EXPECT_EQ(committed().GetString("__KEYS"), "b:int");

    store.DeleteAll();
    EXPECT_EQ(store.SerializeKeys(), "");
    // DeleteAll also covers keys outside the index, but in the file they last until the next
    // commit. After that not even "__KEYS" is left.
    EXPECT_TRUE(committed().HasKey("unindexed"));
    store.Save();
    EXPECT_TRUE(committed().Keys().empty());
}

// Deleting the last indexed key leaves an empty index text behind; such a text and
// entries without a type are skipped when the index is read.
TEST_F(DefaultLocalStorageTest, UnreadableIndexEntriesAreSkipped) {
    store.SetInt("only", 1);
    store.DeleteKey("only");
    store.Save();
    EXPECT_EQ(committed().GetString("__KEYS"), "");

    // Each pair is an index text and what the store makes of it. An entry needs a colon, though
    // either side of it may be empty, as in ":string" and "b:". A repeated key keeps its first
    // type, so "a:float" is dropped after "a:int", and text after a second colon is cut off.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {",,", ""},
        {"a:int,broken,b:float", "a:int,b:float"},
        {"a:int,:string,a:float", "a:int,:string"},
        {"a:int:extra,b:", "a:int,b:"},
    };
    for (const auto& [index, readBack] : cases) {
        PreferenceStore seeded(file);
        // Replaces the index that the case before left in the file, so the cases do not add up.
        seeded.SetString("__KEYS", index);
        DefaultLocalStorage reader(seeded);
        EXPECT_EQ(reader.SerializeKeys(), readBack) << index;
        reader.SetInt("new", 1);
        // A new entry goes behind the accepted ones; with none accepted there is no leading comma.
        EXPECT_EQ(seeded.GetString("__KEYS"), readBack.empty() ? "new:int" : readBack + ",new:int") << index;
    }
}

// Comma and colon separate the index's entries and their parts, and a value stored under "__KEYS"
// would overwrite the index itself.
TEST_F(DefaultLocalStorageTest, KeysThatWouldBreakTheIndexAreRefused) {
    // The last is not UTF-8, which the preference file cannot hold.
    for (const std::string key : {"a,b", "a:b", ",", ":", "\xff", "__KEYS"}) {
        EXPECT_THROW(store.SetInt(key, 1), std::invalid_argument) << key;
        EXPECT_THROW(store.SetString(key, "x"), std::invalid_argument) << key;
        if (key != "__KEYS") {
            EXPECT_FALSE(store.HasKey(key));
        }
    }
    // A refused set leaves no entry behind, and the store goes on working.
    EXPECT_EQ(store.SerializeKeys(), "");
    store.SetInt("fine", 1);
    EXPECT_EQ(committed().GetString("__KEYS"), "fine:int");
}

TEST_F(DefaultLocalStorageTest, SerializedDataReadsEachIndexedKeyWithItsType) {
    store.SetInt("coins", 120);
    store.SetString("player_name", "Ann");
    store.SetFloat("ratio", 0.5f);
    store.SetFloat("coins", 3.0f);  // still indexed as int: read with GetInt, which gives 0
    store.SetStringWithoutKey("hidden", "x");
    // Adds two entries behind the store's back: "gone" has no value and "odd" has a type the
    // reader does not handle. Both are left out of the result, as is the unindexed "hidden", which
    // leaves three.
    prefs.SetString("__KEYS", store.SerializeKeys() + ",gone:int,odd:bool");
    prefs.SetInt("odd", 1);
    // A new store is needed here because the existing one has its own index in memory.
    const auto data = DefaultLocalStorage(prefs).GetSerializedData();
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data.at("coins"), Value(0));
    EXPECT_EQ(data.at("player_name"), Value("Ann"));
    EXPECT_EQ(data.at("ratio"), Value(0.5f));
    // The data for the hash is empty although the store has indexed keys, and its JSON is two
    // braces around two spaces.
    EXPECT_EQ(store.GetSerializedDataForHash().size(), 0u);
    EXPECT_EQ(store.GetSerializeDataForHashJSON(), "{  }");
}

// The stores and the records read the text form of numbers alike, in one program.
TEST_F(DefaultLocalStorageTest, SerializedDataReadsAsARecord) {
    store.SetInt("coins", 120);
    // The spaces around the number are deliberate: the record's float read has to accept them.
    store.SetString("ratio", " 2.5 ");
    const BaseModel record(store.GetSerializedData());
    EXPECT_EQ(record.GetInt("coins"), 120);
    EXPECT_EQ(record.GetFloat("ratio"), 2.5f);
}

// Only 32-bit integers and floats stand bare. The 64-bit 7, the double 2.5 and the boolean are
// quoted, null becomes an empty text, and a quote inside a text is passed through unescaped.
TEST_F(DefaultLocalStorageTest, TheDisplayFormQuotesAllButIntegersAndFloats) {
    const ValueMap data{{"coins", 120},  {"player_name", "Ann"}, {"ratio", 0.5f}, {"long", std::int64_t{7}},
                        {"double", 2.5}, {"none", nullptr},      {"yes", true},   {"say", "a\"b"}};
    EXPECT_EQ(store.GetSerializedDataJSON(data),
              R"({ "coins":120, "player_name":"Ann", "ratio":0.5, "long":"7", "double":"2.5", "none":"", )"
              R"("yes":"true", "say":"a"b" })");
    // Without an argument the same form is made from the store's own indexed data.
    store.SetInt("coins", 120);
    store.SetString("player_name", "Ann");
    EXPECT_EQ(store.GetSerializedDataJSON(), R"({ "coins":120, "player_name":"Ann" })");
}

// Entries come in through the typed setters by what their text form parses as.
TEST_F(DefaultLocalStorageTest, DeserializeDataSkipsMigrationKeysAndTypesByTextForm) {
    // The text form decides the type: "7" becomes an int, and 2 to the power 40 is too large for
    // one and becomes a float. 1e300 is beyond a float's range and turns into infinity, while
    // words such as "Nan" and "inf" stay text. The first two keys are skipped whatever they hold.
    const ValueMap data{
        {"gcm_token", "x"},  {"facebook_user_id", 5}, {"coins", "7"},         {"big", std::int64_t{1} << 40},
        {"ratio", 2.5},      {"huge", "1e300"},       {"player_name", "Ann"}, {"flag", true},
        {"nickname", "Nan"}, {"motto", "-Infinity"},  {"tag", "inf"},         {"sign", "+-5"}};
    EXPECT_TRUE(store.DeserializeData(data));
    EXPECT_EQ(committed().GetString("__KEYS"),
              "coins:int,big:float,ratio:float,huge:float,player_name:string,flag:string,nickname:string,"
              "motto:string,tag:string,sign:string");
    EXPECT_EQ(store.GetString("nickname"), "Nan");
    EXPECT_EQ(store.GetInt("coins"), 7);
    EXPECT_EQ(store.GetFloat("big"), 1099511627776.0f);
    EXPECT_EQ(store.GetFloat("ratio"), 2.5f);
    EXPECT_TRUE(std::isinf(store.GetFloat("huge")));
    EXPECT_EQ(store.GetString("flag"), "true");
    EXPECT_FALSE(store.HasKey("gcm_token"));

    // A null has no text form to store, so it is refused with an exception.
    EXPECT_THROW(store.DeserializeData(ValueMap{{"empty", nullptr}}), std::invalid_argument);
}

// Inside a commit scope the sets wait for the end of the outermost scope, which commits
// them all at once; a scope with no set commits nothing.
TEST_F(DefaultLocalStorageTest, SetsInACommitScopeAreOneCommitAtItsEnd) {
    const auto commits = prefs.commits();
    {
        // The scope lasts as long as the returned object, so it has to be held in a named
        // variable; a discarded result would end the scope at once.
        const auto together = store.CommitTogether();
        store.SetInt("COINS_COUNT", 131);
        {
            const auto inner = store.CommitTogether();
            store.SetBool("IS_REPLAY_ACTIVE", true);
        }
        EXPECT_EQ(prefs.commits(), commits) << "the inner scope's end is not the commit";
        EXPECT_FALSE(committed().HasKey("COINS_COUNT"));
    }
    // Two sets in two nested scopes add just one commit.
    EXPECT_EQ(prefs.commits(), commits + 1);
    EXPECT_EQ(committed().GetInt("COINS_COUNT"), 131);
    EXPECT_EQ(committed().GetInt("IS_REPLAY_ACTIVE"), 1);
    { const auto nothing = store.CommitTogether(); }
    EXPECT_EQ(prefs.commits(), commits + 1);
}
