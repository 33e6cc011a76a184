/*
 * Exercises three containers of records laid over raw arrays of documents. BaseCollection turns
 * each raw element into a record through a converter and then keeps its own array of records, so
 * records and raw array can drift apart. BaseCollectionSorted adds a comparison that orders those
 * records, and BaseList passes its changes straight to the list of documents it was given. The
 * tests rely on ValueList being a shared handle: what a container changes shows up in the variable
 * the test still holds. Coin is the record type, and names() flattens a collection to strings so
 * that content and order are compared together.
 */
#include <gtest/gtest.h>

#include "util/BaseCollectionSorted.h"
#include "util/BaseList.h"
#include "util/CastError.h"
#include "util/Json.h"

namespace {
// A record without a document prints "(none)" instead of failing on the lookup of its name, so
// names() can tell it from a null pointer.
struct Coin : BaseModel {
    using BaseModel::BaseModel;
    std::string ToString() const override { return GetRaw() ? GetAsString("name") : "(none)"; }
};
using CoinPtr = std::shared_ptr<Coin>;

// The converter handed to the collections. An absent document still gives a record, not a null
// pointer.
CoinPtr makeCoin(const std::optional<ValueMap>& doc) {
    return std::make_shared<Coin>(doc);
}

ValueList parseList(std::string_view json) {
    return Json::Parse(json).asList();
}

// Walks the collection by its iterators, so each use also checks enumeration. A null pointer
// becomes "absent", which differs from Coin's own "(none)".
std::vector<std::string> names(const BaseCollection<Coin>& collection) {
    std::vector<std::string> result;
    for (const CoinPtr& coin : collection) result.push_back(coin ? coin->ToString() : "absent");
    return result;
}
}  // namespace

TEST(BaseCollectionTest, OverAnAbsentArrayItHasNoRecords) {
    BaseCollection<Coin> collection(std::nullopt, makeCoin);
    EXPECT_EQ(collection.Count(), 0);
    EXPECT_EQ(collection.GetRaw(), std::nullopt);
    EXPECT_EQ(collection.ToString(), "[Collection Count:0\n<empty>]");
    // Reading the count or the text form tolerates the absent array, while enumerating, indexing
    // and adding need one and throw.
    EXPECT_THROW(collection.begin(), std::logic_error);
    EXPECT_THROW(collection.Item(0), std::logic_error);
    EXPECT_THROW(collection.Add(makeCoin(std::nullopt)), std::logic_error);
    EXPECT_THROW(collection.Add(ValueMap{}), std::logic_error);
    collection.Remove(makeCoin(std::nullopt));  // nothing to remove from: no error
}

TEST(BaseCollectionTest, RecordsViewTheRawDocumentsAndAddingKeepsThemLinked) {
    ValueList raw = parseList(R"([{"name":"A"},{"name":"B"},null])");
    BaseCollection<Coin> collection(raw, makeCoin);
    ASSERT_EQ(collection.Count(), 3);
    EXPECT_EQ(collection.Item(2)->GetRaw(), std::nullopt) << "made by the converter from absent";
    EXPECT_EQ(collection.Item(0)->GetRaw(), raw.at(0).asMap());
    EXPECT_EQ(collection.GetRaw(), raw);

    // Adding a document extends both sides, so raw array and records go from 3 to 4. Adding a
    // finished record below extends the records alone, which leaves 5 records over 4 raw
    // documents.
    collection.Add(ValueMap{{"name", "C"}});
    EXPECT_EQ(raw.size(), 4u);
    EXPECT_EQ(collection.Count(), 4);
    EXPECT_EQ(collection.Item(3)->GetRaw(), raw.at(3).asMap());
    collection.Add(makeCoin(ValueMap{{"name", "D"}}));
    EXPECT_EQ(raw.size(), 4u) << "adding a record leaves the raw array alone";
    EXPECT_EQ(names(collection), (std::vector<std::string>{"A", "B", "(none)", "C", "D"}));
    // With five records the valid indexes are 0 to 4, so 5 is the first one past the end.
    EXPECT_THROW(collection.Item(5), std::out_of_range);
    EXPECT_THROW(collection.Item(-1), std::out_of_range);

    // A new array rebuilds the records from scratch: the five old ones give way to the single X.
    collection.UpdateRaw(parseList(R"([{"name":"X"}])"));
    EXPECT_EQ(names(collection), std::vector<std::string>{"X"});
    collection.UpdateRaw(std::nullopt);
    EXPECT_EQ(collection.GetRaw(), std::nullopt);
    EXPECT_EQ(names(collection), std::vector<std::string>{"X"}) << "an absent array keeps the records";
}

TEST(BaseCollectionTest, AnElementThatIsNoDocumentStopsTheConversion) {
    BaseCollection<Coin> collection(std::nullopt, makeCoin);
    // The 7 is neither a document nor null, so conversion throws at index 1. The collection
    // already has its three slots by then: slot 0 is filled, slots 1 and 2 stay null, although the
    // third element was a proper document.
    EXPECT_THROW(collection.UpdateRaw(parseList(R"([{"name":"A"},7,{"name":"C"}])")), CastError);
    ASSERT_EQ(collection.Count(), 3);
    EXPECT_TRUE(collection.Item(0));
    EXPECT_FALSE(collection.Item(1));
    EXPECT_FALSE(collection.Item(2));
    EXPECT_THROW(collection.ToString(), std::logic_error) << "an absent record has no text form";
}

TEST(BaseCollectionTest, RemoveTakesOutTheVeryRecordOrFails) {
    BaseCollection<Coin> collection(parseList(R"([{"name":"A"},{"name":"B"},{"name":"C"}])"), makeCoin);
    const CoinPtr b = collection.Item(1);
    // Built from the same document as b but a separate object, so it shows what Remove compares.
    const CoinPtr lookalike = makeCoin(b->GetRaw());

    EXPECT_THROW(collection.Remove(lookalike), std::out_of_range) << "identity, not the same document";
    EXPECT_EQ(collection.Count(), 3);

    std::vector<std::string> walked;
    for (const CoinPtr& coin : collection) {
        // Removes B during the first round. The loop still visits B afterwards because it goes on
        // over the records it started with, and the shorter array is seen by the next enumeration.
        if (walked.empty()) collection.Remove(b);
        walked.push_back(coin->ToString());
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"A", "B", "C"}))
        << "an enumeration keeps the array it began on";
    EXPECT_EQ(names(collection), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(collection.GetRaw()->size(), 3u) << "the raw array is not changed";

    const CoinPtr a = collection.Item(0);
    // The records are now A, C, A, with the same pointer at both ends. A single Remove has to take
    // both and close the gaps.
    collection.Add(a);
    collection.Remove(a);
    EXPECT_EQ(names(collection), std::vector<std::string>{"C"})
        << "every occurrence goes, and no gap is left";
    EXPECT_EQ(collection.ToString(), "[Collection Count:1\nC]");
}

TEST(BaseCollectionTest, TextFormListsTheRecords) {
    BaseCollection<Coin> collection(parseList(R"([{"name":"A"},{"name":"B"}])"), makeCoin);
    // Records are separated by a newline and a tab, but the first one follows the header without a
    // tab.
    EXPECT_EQ(collection.ToString(), "[Collection Count:2\nA\n\tB]");
}

TEST(BaseCollectionSortedTest, SortsOnBuildingAndWhenAsked) {
    // The comparison returns a negative, zero or positive int, here the difference of the two v
    // values.
    auto byValue = [](const CoinPtr& a, const CoinPtr& b) { return a->GetInt("v") - b->GetInt("v"); };
    BaseCollectionSorted<Coin> sorted(
        parseList(R"([{"name":"C","v":3},{"name":"A","v":1},{"name":"B1","v":2},{"name":"B2","v":2}])"),
        makeCoin, byValue);
    // B1 and B2 both have v 2, and their mutual order is left open, so just the two ends are
    // checked.
    const auto order = names(sorted);
    EXPECT_EQ(order.front(), "A");
    EXPECT_EQ(order.back(), "C");
    EXPECT_EQ(sorted.GetRaw()->at(0).asMap().at("name"), Value("C")) << "only the records are reordered";

    // With v 0 this record belongs in front, so finding it at the back shows that no sorting has
    // happened yet.
    sorted.Add(makeCoin(ValueMap{{"name", "Z"}, {"v", 0}}));
    EXPECT_EQ(names(sorted).back(), "Z") << "adding does not sort";
    sorted.Sort();
    EXPECT_EQ(names(sorted).front(), "Z");

    // A comparison that is no order at all must not make the sort misbehave.
    ValueList many;
    for (int i = 0; i < 200; ++i) many.add(ValueMap{{"name", std::to_string(i)}, {"v", i}});
    // Claims that each record comes before the other, which breaks the strict weak ordering
    // std::sort demands of its comparison.
    BaseCollectionSorted<Coin> chaotic(many, makeCoin, [](const CoinPtr&, const CoinPtr&) { return -1; });
    auto kept = names(chaotic);
    // The resulting order means nothing here. Sorting both sides as text leaves one question:
    // whether the 200 records are still there, none lost and none doubled.
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> expected;
    for (int i = 0; i < 200; ++i) expected.push_back(std::to_string(i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);

    BaseCollectionSorted<Coin> unsorted(parseList(R"([{"name":"B"},{"name":"A"}])"), makeCoin, nullptr);
    EXPECT_EQ(names(unsorted), (std::vector<std::string>{"B", "A"})) << "no comparison, no sorting";
}

TEST(BaseListTest, ViewsTheListOfDocuments) {
    ValueList records = parseList(R"([{"name":"A"},{"name":"B"}])");
    // Unlike BaseCollection, the list takes no converter, and its changes land directly in
    // records.
    BaseList<Coin> list(records);
    EXPECT_FALSE(list.IsReadOnly());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(1)->ToString(), "B");

    const CoinPtr c = makeCoin(ValueMap{{"name", "C"}});
    list.Add(c);
    EXPECT_EQ(records.size(), 3u);
    EXPECT_EQ(records.at(2).asMap(), *c->GetRaw()) << "the record's own document goes into the list";
    // Records match by the identity of their document. The record read back from index 2 carries
    // the same document as c and is found, while a new document with equal content is not.
    EXPECT_EQ(list.IndexOf(c), 2);
    EXPECT_EQ(list.IndexOf(list.Item(2)), 2) << "a record is its document";
    EXPECT_EQ(list.IndexOf(makeCoin(ValueMap{{"name", "C"}})), -1) << "an equal document is another record";
    EXPECT_TRUE(list.Contains(c));

    // The list goes from A, B, C to Z, A, B, C, then to Z, null, B, C. Removing c and then index 0
    // leaves null, B, as the JSON text below confirms.
    list.Insert(0, makeCoin(ValueMap{{"name", "Z"}}));
    list.Item(1, nullptr);
    EXPECT_EQ(list.Item(1), nullptr);
    EXPECT_TRUE(list.Remove(c));
    EXPECT_FALSE(list.Remove(c));
    list.RemoveAt(0);
    EXPECT_EQ(Json::Write(records), R"([null,{"name":"B"}])");
    EXPECT_THROW(list.Item(2), std::out_of_range);
    EXPECT_THROW(list.Item(-1), std::out_of_range);
    list.Clear();
    EXPECT_EQ(records.size(), 0u);
}

TEST(BaseListTest, ElementsThatAreNoRecordsAndChangesDuringEnumerationFail) {
    ValueList records = parseList(R"([{"name":"A"},5])");
    BaseList<Coin> list(records);
    EXPECT_THROW(list.Item(1), CastError);
    EXPECT_THROW(
        {
            for (const CoinPtr& coin : list) (void)coin;
        },
        CastError);
    // The 5 has to go first, or the loop below would fail with CastError before it could show the
    // error for a list changed while it is enumerated.
    records.removeAt(1);
    EXPECT_THROW(
        {
            for (const CoinPtr& coin : list) list.Add(coin);
        },
        std::logic_error);
}

TEST(BaseListTest, CopyToCopiesTheRecordsOrNothing) {
    BaseList<Coin> list(parseList(R"([{"name":"A"},null])"));
    std::vector<CoinPtr> target(4);
    const CoinPtr marker = makeCoin(std::nullopt);
    target[0] = marker;
    // The two elements land in slots 1 and 2, and the null element is copied as a null pointer.
    list.CopyTo(target, 1);
    EXPECT_EQ(target[0], marker);
    ASSERT_TRUE(target[1]);
    EXPECT_EQ(target[1]->ToString(), "A");
    EXPECT_EQ(target[2], nullptr);
    // Index 3 leaves one slot for two records, 5 lies past the end and -1 before the start. The
    // untouched last slot shows that the room is checked before the first record is copied.
    for (int badIndex : {3, 5, -1}) {
        EXPECT_THROW(list.CopyTo(target, badIndex), std::out_of_range) << badIndex;
        EXPECT_EQ(target[3], nullptr);
    }
}

TEST(BaseListTest, ARecordWithoutADocumentIsItselfAndNoAbsentElement) {
    ValueList records = parseList(R"([null,{"name":"A"}])");
    BaseList<Coin> list(records);
    const CoinPtr bare = makeCoin(std::nullopt);
    const CoinPtr other = makeCoin(std::nullopt);
    // A lookup by document alone would take the missing document for the null at index 0, and
    // Remove would then delete an unrelated element.
    EXPECT_EQ(list.IndexOf(bare), -1) << "a record without a document is no absent element";
    EXPECT_FALSE(list.Contains(bare));
    EXPECT_FALSE(list.Remove(bare));
    EXPECT_EQ(records.size(), 2u) << "nothing unrelated was removed";

    // After both calls the list is other, null, A, bare, which gives the indexes 0, 1 and 3
    // expected below.
    list.Add(bare);
    list.Insert(0, other);
    EXPECT_EQ(list.Item(3), bare) << "reading it back gives the very record";
    EXPECT_EQ(list.Item(0), other);
    EXPECT_EQ(list.IndexOf(bare), 3);
    EXPECT_EQ(list.IndexOf(nullptr), 1) << "absent still finds the absent element";
    std::vector<CoinPtr> seen;
    for (const CoinPtr& coin : list) seen.push_back(coin);
    EXPECT_EQ(seen.front(), other);
    EXPECT_EQ(seen.back(), bare);

    bare->UpdateDoc(ValueMap{{"name", "late"}});
    EXPECT_EQ(list.IndexOf(bare), 3) << "a document given later does not change which element it is";
    EXPECT_TRUE(list.Remove(bare));
    EXPECT_EQ(list.IndexOf(nullptr), 1);
    EXPECT_TRUE(list.Contains(other));
    // Overwrites the null element, so other now stands at 0 and 1 and the size stays 3.
    list.Item(1, other);
    EXPECT_EQ(list.IndexOf(other), 0) << "the first of its two places";
    EXPECT_EQ(list.Item(1), other);
    EXPECT_EQ(records.size(), 3u);
}
