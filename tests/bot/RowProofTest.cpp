#include "bot/RowProof.h"

#include <gtest/gtest.h>

// A sample of the courses: every row of 20 seeds up to 5,000 units can be passed (the
// whole proof, 200 seeds to 20,000, is bench/row_proof).
TEST(RowProof, EveryRowOfTheSampleCanBePassed) {
    RowProof proof;
    const RowProof::Result result = proof.Prove(20, 5000);
    EXPECT_EQ(result.rows, 20 * 15);
    for (const RowProof::Impassable& row : result.impassable)
        ADD_FAILURE() << "seed " << row.seed << ": the row at height " << row.height << " cannot be passed";
    RecordProperty("states", std::to_string(result.states));
}

// A row planted where the drone cannot pass it (on the drone's start, or so close above the
// row below that the drone cannot clear that one) fails naming its seed and height; the rows
// after it may fail too.
TEST(RowProof, APlantedImpassableRowFailsByItsSeedAndHeight) {
    struct Case {
        const char* name;
        std::uint32_t seed;
        int level;
        RowProof::Plant plant;
    };
    const Case cases[] = {
        {"the first row on the drone's start", 1, 0,
         [](std::uint32_t seed, int level, RowProof::Row& row) {
             if (seed == 1 && level == 0) row.height = -280;
         }},
        {"a row on the one below", 3, 6,
         [](std::uint32_t seed, int level, RowProof::Row& row) {
             if (seed == 3 && level == 6) row.height = 5 * 350 + 30;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowProof proof;
        const RowProof::Result result = proof.Prove(4, 2100, c.plant);
        ASSERT_FALSE(result.impassable.empty());
        EXPECT_EQ(result.impassable[0].seed, c.seed);
        EXPECT_EQ(result.impassable[0].height, RowProof::CourseOf(c.seed, 2100, c.plant)[c.level].height);
    }
}
