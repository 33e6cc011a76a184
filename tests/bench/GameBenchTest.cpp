#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ProgramPipes.h"

namespace {
// A row of game_bench's table: built, climbed, objects, held, crashes (the columns it
// starts with).
struct Row {
    long built = -1, climbed = 0, objects = 0, held = -1, crashes = -1;
};
}  // namespace

// At 100,000 units the drone starts inside an obstacle: the bench must forgive that crash
// too, and go on measuring the climb rather than the screens that follow a crash.
TEST(GameBench, EachRowIsAClimbFromTheHeightItNames) {
    ProgramPipes bench(DRONE_GAME_BENCH, {"0", "100000"});
    std::vector<Row> rows;
    for (std::string line; !(line = bench.readLine()).empty();) {
        std::istringstream fields(line);
        Row row;
        if (fields >> row.built >> row.climbed >> row.objects >> row.held >> row.crashes) rows.push_back(row);
    }
    ASSERT_EQ(bench.wait(), 0) << bench.errors();
    ASSERT_EQ(rows.size(), 2u);
    for (const Row& row : rows) {
        SCOPED_TRACE("built to " + std::to_string(row.built));
        EXPECT_GT(row.climbed, row.built + 1000);
        EXPECT_GT(row.objects, 0);
        EXPECT_GE(row.held, 0);
        EXPECT_GE(row.crashes, 0);
    }
}
