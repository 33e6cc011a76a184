#include "platform/system/RandomDraw.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

using ::testing::ElementsAre;
using ::testing::FloatEq;

// The numbers a seed gives are pinned: the engine's words are fixed by the standard and the
// mapping is ours, so every C++ library the game is built with must give these.
TEST(RandomDrawTest, ASeedGivesTheSameNumbersOnEveryLibrary) {
    std::mt19937 lanes(7);
    std::vector<std::uint32_t> below;
    for (int i = 0; i < 8; ++i) below.push_back(RandomDraw::Below(lanes, 3));
    EXPECT_THAT(below, ElementsAre(0, 1, 1, 2, 1, 0, 2, 2));

    std::mt19937 spread(7);
    std::vector<float> between;
    for (int i = 0; i < 4; ++i) between.push_back(RandomDraw::Between(spread, -2.f, 3.f));
    EXPECT_THAT(between, ElementsAre(FloatEq(-1.61845851f), FloatEq(-0.863304615f), FloatEq(1.89959395f),
                                     FloatEq(-0.40513885f)));
}

TEST(RandomDrawTest, BelowReachesEveryNumberOfItsRangeAlike) {
    std::mt19937 random(1);
    for (const std::uint32_t bound : {1u, 2u, 3u, 7u, 100u}) {
        std::map<std::uint32_t, int> counts;
        const int draws = 2000 * static_cast<int>(bound);
        for (int i = 0; i < draws; ++i) ++counts[RandomDraw::Below(random, bound)];
        ASSERT_EQ(counts.size(), bound) << bound;
        EXPECT_EQ(counts.rbegin()->first, bound - 1);
        for (const auto& [value, count] : counts) EXPECT_NEAR(count, 2000, 250) << value << " of " << bound;
    }
    EXPECT_EQ(RandomDraw::Below(random, 0), 0u);
}

// The words at both ends of the engine's range give both ends of the interval.
struct FixedWords {
    using result_type = std::uint32_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0xffffffff; }
    std::vector<result_type> words;
    std::size_t next = 0;
    result_type operator()() { return words[next++]; }
};

TEST(RandomDrawTest, BetweenIncludesBothEnds) {
    FixedWords words{{0, 0xffffffff, 0x80000000, 0xffffffff}};
    EXPECT_EQ(RandomDraw::Between(words, 0.5f, 1.f), 0.5f);
    EXPECT_EQ(RandomDraw::Between(words, 0.5f, 1.f), 1.f);
    EXPECT_NEAR(RandomDraw::Between(words, -1.f, 1.f), 0.f, 1e-6);
    EXPECT_EQ(RandomDraw::Between(words, 0.1f, 0.3f), 0.3f);
    EXPECT_EQ(RandomDraw::Between(words, 2.f, 2.f), 2.f);  // an empty range draws nothing
    EXPECT_EQ(RandomDraw::Between(words, 3.f, 2.f), 3.f);
    EXPECT_EQ(words.next, 4u);
}
