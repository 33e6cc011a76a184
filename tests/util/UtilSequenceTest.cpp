/*
 * Checks the sequence helpers of Util, from shuffling and filtering to picking a maximum and
 * building comparisons out of a key selector. The shuffle tests install a manual clock first,
 * because the order follows from the clock's millisecond, and the fixture removes it afterwards;
 * the other tests set no clock. Absent lists, keys and functions are passed as empty optionals or
 * null pointers, and the tests pin down which of them count as empty and which throw.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>

#include "platform/core/Clock.h"
#include "util/Util.h"

namespace {

using namespace std::chrono;
using testing::ElementsAre;
using Ints = std::vector<int>;

// Shuffles run with the engine's clock at a chosen millisecond.
class UtilSequenceTest : public testing::Test {
protected:
    // The engine holds a raw pointer to the clock owned by clock_, so it is cleared before that
    // member is destroyed.
    void TearDown() override { Clock::install(nullptr); }
    void atMillisecond(int ms) {
        // Only the millisecond differs between calls. The assignment destroys the previous clock
        // while it is still installed, so nothing may read the time before the next line installs
        // the new one.
        clock_ = std::make_unique<ManualClock>(sys_days{2024y / 3 / 1} + hours{9} + milliseconds{ms});
        Clock::install(clock_.get());
    }

private:
    std::unique_ptr<ManualClock> clock_;
};

TEST_F(UtilSequenceTest, ShuffleKeepsTheElementsAndLeavesTheInputAlone) {
    const int b = 7;
    const Ints lanes{-b, 0, b};
    // Steps of 37 give 28 sample points, from 0 to 999.
    for (int ms = 0; ms < 1000; ms += 37) {
        atMillisecond(ms);
        Ints shuffled = Util::Shuffle(lanes);
        // The input is in ascending order, so sorting the shuffled copy must restore it exactly; a
        // lost or doubled element would show.
        std::sort(shuffled.begin(), shuffled.end());
        EXPECT_EQ(shuffled, lanes);
    }
    EXPECT_THAT(lanes, ElementsAre(-b, 0, b));
    EXPECT_TRUE(Util::Shuffle(Ints{}).empty());
    EXPECT_THAT(Util::Shuffle(Ints{4}), ElementsAre(4));
}

TEST_F(UtilSequenceTest, ShuffleWithinOneMillisecondRepeatsItsOrder) {
    const Ints list{1, 2, 3, 4, 5, 6, 7, 8};
    atMillisecond(417);
    const Ints first = Util::Shuffle(list);
    // The clock stands still, so the second call starts from the same millisecond: two shuffles
    // that close together are not independent.
    EXPECT_EQ(Util::Shuffle(list), first);
    const std::array<int, 8> asArray{1, 2, 3, 4, 5, 6, 7, 8};
    const std::array<int, 8> arrayOrder = Util::Shuffle(asArray);
    EXPECT_TRUE(std::equal(arrayOrder.begin(), arrayOrder.end(), first.begin()))
        << "the array form shuffles alike";

    // The next millisecond gives another order for these eight elements. That is no general rule:
    // a list of three has only six orders to share among a thousand milliseconds.
    atMillisecond(418);
    EXPECT_NE(Util::Shuffle(list), first);
}

TEST_F(UtilSequenceTest, ShuffleCanGiveEveryOrder) {
    std::set<Ints> orders;
    for (int ms = 0; ms < 1000; ++ms) {
        atMillisecond(ms);
        orders.insert(Util::Shuffle(Ints{1, 2, 3}));
    }
    // Three elements have 3 * 2 * 1 = 6 orders and the set drops repeats, so a size of 6 means
    // that each order turned up.
    EXPECT_EQ(orders.size(), 6u);
}

TEST_F(UtilSequenceTest, ProjectionAndFiltering) {
    const Ints list{1, 2, 3, 4};
    EXPECT_THAT(Util::Select(list, [](int v) { return std::to_string(v * v); }),
                ElementsAre("1", "4", "9", "16"));
    EXPECT_THAT(Util::FilterList(list, [](int v) { return v % 2 == 0; }), ElementsAre(2, 4));
    // An absent list filters to an empty one instead of throwing.
    EXPECT_TRUE(Util::FilterList(std::optional<Ints>(), [](int) { return true; }).empty());
    // Each v yields v % 3 copies of itself: one 1, two 2s, no 3 and one 4. An empty inner list
    // simply adds nothing.
    EXPECT_THAT(Util::SelectMany(list, [](int v) { return Ints(static_cast<std::size_t>(v % 3), v); }),
                ElementsAre(1, 2, 2, 4));
    // An absent inner list is not taken as an empty one: the element 3 makes the whole call throw.
    EXPECT_THROW(
        Util::SelectMany(list, [](int v) { return v == 3 ? std::nullopt : std::optional<Ints>(Ints{v}); }),
        std::invalid_argument);
    // Nothing is sorted: the first occurrences keep their order and later duplicates are dropped.
    EXPECT_THAT(Util::UniqueList(Ints{3, 1, 3, 2, 1}), ElementsAre(3, 1, 2));
}

TEST_F(UtilSequenceTest, Predicates) {
    const auto even = [](int v) { return v % 2 == 0; };
    const std::optional<Ints> absent;
    const struct {
        Ints list;
        bool any, all;
        std::size_t count;
    } cases[] = {
        {{}, false, true, 0},
        {{1, 3}, false, false, 0},
        {{1, 2}, true, false, 1},
        {{2, 4}, true, true, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Util::Any(c.list, even), c.any);
        EXPECT_EQ(Util::All(c.list, even), c.all);
        EXPECT_EQ(Util::Count(c.list, even), c.count);
    }
    // An absent list answers like the empty one in the first row, where All is true because no
    // element breaks the condition.
    EXPECT_FALSE(Util::Any(absent, even));
    EXPECT_TRUE(Util::All(absent, even));
    EXPECT_EQ(Util::Count(absent, even), 0u);

    int calls = 0;
    EXPECT_TRUE(Util::Any(Ints{2, 4, 6}, [&](int v) { return ++calls, even(v); }));
    EXPECT_EQ(calls, 1) << "Any stops at the first match";
}

TEST_F(UtilSequenceTest, FirstOrDefaultGivesTheEmptyValue) {
    const auto big = [](const auto& v) { return v && *v > 5; };
    EXPECT_EQ(Util::FirstOrDefault(Ints{1, 7, 9}, [](int v) { return v > 5; }), 7);
    // Without a match the result is the element type's empty value: 0 for int, and below a null
    // pointer and nullopt. For int it cannot be told from a 0 that was found.
    EXPECT_EQ(Util::FirstOrDefault(Ints{1, 2}, [](int v) { return v > 5; }), 0);
    const std::vector<std::shared_ptr<int>> records{std::make_shared<int>(1)};
    EXPECT_EQ(Util::FirstOrDefault(records, big), nullptr);
    EXPECT_EQ(Util::FirstOrDefault(std::vector<std::optional<int>>{1}, big), std::nullopt);
}

TEST_F(UtilSequenceTest, ContainsAndAddElement) {
    const auto a = std::make_shared<int>(1);
    const std::vector<std::shared_ptr<int>> records{a};
    EXPECT_TRUE(Util::Contains(records, a));
    EXPECT_FALSE(Util::Contains(records, std::make_shared<int>(1))) << "records compare by identity";

    Ints array;
    // A copy taken while the array is empty; adding elements changes array in place and must leave
    // the copy as it was.
    const Ints before = array;
    Util::AddElementToArray(array, 5);
    Util::AddElementToArray(array, 6);
    EXPECT_THAT(array, ElementsAre(5, 6));
    EXPECT_TRUE(before.empty());

    std::vector<std::string> seen;
    Util::ForEach(std::vector<std::string>{"x", "y"}, [&](const std::string& s) { seen.push_back(s); });
    EXPECT_THAT(seen, ElementsAre("x", "y"));
}

TEST_F(UtilSequenceTest, MaxBy) {
    const std::vector<std::string> words{"bb", "a", "cc"};
    int calls = 0;
    const auto length = [&](const std::string& w) { return ++calls, w.size(); };
    EXPECT_EQ(Util::MaxBy(words, length), "bb") << "the first of equal keys wins";
    EXPECT_EQ(calls, 3) << "the selector runs once per element";
    // The swapped comparer ranks smaller keys higher, so length 1 beats length 2.
    EXPECT_EQ(Util::MaxBy(words, length, [](std::size_t a, std::size_t b) { return int(b) - int(a); }), "a");
    EXPECT_EQ(Util::MaxBy(std::optional(words), length), "bb");

    try {
        Util::MaxBy(std::vector<std::string>{}, length);
        FAIL();
    } catch (const std::logic_error& e) {
        // std::invalid_argument is a std::logic_error too, so the text is compared to tell an
        // empty source from a missing argument.
        EXPECT_STREQ(e.what(), "Sequence contains no elements");
    }

    using Selector = std::function<std::size_t(const std::string&)>;
    using Comparer = std::function<int(std::size_t, std::size_t)>;
    const Comparer order = [](std::size_t a, std::size_t b) { return int(a) - int(b); };
    // Each row supplies one more argument than the row before, which fixes the order of the
    // checks: source, selector, comparer. The last row has an empty source, so the missing
    // comparer is reported before the emptiness.
    const struct {
        std::optional<std::vector<std::string>> source;
        Selector selector;
        Comparer comparer;
        const char* named;
    } cases[] = {
        {std::nullopt, nullptr, nullptr, "source"},
        {words, nullptr, nullptr, "selector"},
        {std::vector<std::string>{}, length, nullptr, "comparer"},
    };
    for (const auto& c : cases) {
        try {
            Util::MaxBy(c.source, c.selector, c.comparer);
            FAIL() << c.named;
        } catch (const std::invalid_argument& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(std::string("\"") + c.named + "\""));
        }
    }
}

TEST_F(UtilSequenceTest, ComparisonsFromAKeySelector) {
    Ints list{3, 1, 2};
    const auto identity = [](int v) { return v; };
    const auto descending = Util::GetComparisonDescending<int>(identity);
    // The comparison returns a negative, zero or positive number, whereas std::sort wants a "comes
    // before" test, hence the < 0.
    std::sort(list.begin(), list.end(), [&](int a, int b) { return descending(a, b) < 0; });
    EXPECT_THAT(list, ElementsAre(3, 2, 1));

    std::vector<std::string> keysAsked;
    const auto byText = [&](const std::string& s) { return keysAsked.push_back(s), s; };
    const auto ascending = Util::GetComparisonAscending<std::string>(byText);
    EXPECT_LT(ascending("a", "b"), 0);
    EXPECT_EQ(ascending("b", "b"), 0);
    // Two comparisons ask for two keys each, the left argument's first, with no caching between
    // calls.
    EXPECT_THAT(keysAsked, ElementsAre("a", "b", "b", "b"));
    keysAsked.clear();
    // Descending compares b's key with a's, which turns the sign around: "b" against "a" is
    // positive.
    EXPECT_GT(Util::GetComparisonDescending<std::string>(byText)("a", "b"), 0);
    EXPECT_THAT(keysAsked, ElementsAre("b", "a")) << "the descending comparison asks for b's key first";
}

TEST_F(UtilSequenceTest, AComparisonFailsOnTheAbsentKeyItWouldAskToCompare) {
    using Key = std::optional<int>;
    const auto key = [](const Key& k) { return k; };
    const auto ascending = Util::GetComparisonAscending<Key>(key);
    const auto descending = Util::GetComparisonDescending<Key>(key);
    // The key asked for first does the comparing and must be present: a's when ascending, b's when
    // descending. The other one may be absent and then ranks lowest.
    EXPECT_THROW(ascending(std::nullopt, 1), std::invalid_argument);
    // Two absent keys do not count as equal; the first one still throws.
    EXPECT_THROW(ascending(std::nullopt, std::nullopt), std::invalid_argument);
    EXPECT_GT(ascending(1, std::nullopt), 0) << "an absent key to compare with comes first";
    EXPECT_THROW(descending(1, std::nullopt), std::invalid_argument);
    EXPECT_GT(descending(std::nullopt, 1), 0);
    EXPECT_LT(ascending(1, 2), 0);

    const int one = 1;
    const auto byPointer = Util::GetComparisonAscending<const int*>([](const int* p) { return p; });
    // Null raw and shared pointers count as absent keys, just as nullopt does.
    EXPECT_THROW(byPointer(nullptr, &one), std::invalid_argument);
    const auto byShared =
        Util::GetComparisonDescending<std::shared_ptr<int>>([](const auto& p) { return p; });
    EXPECT_THROW(byShared(std::make_shared<int>(1), nullptr), std::invalid_argument);
}

}  // namespace
