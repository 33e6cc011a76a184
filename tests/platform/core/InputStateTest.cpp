#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/Input.h"

namespace {
// A frame's input and its JSON, as a replay's frame line carries it.
TEST(InputState, TheJsonHoldsWhatTheFrameHoldsAndReadsBackTheSame) {
    const struct {
        const char* what;
        InputState input;
        const char* json;
    } cases[] = {
        {"nothing", {}, "{}"},
        {"keys, in the order of their codes",
         {{KeyCode::BackTab, KeyCode::LeftArrow, KeyCode::FullScreen}, {}, {}},
         R"({"keys":["left","shift+tab","f11"]})"},
        {"taps, in their order", {{}, {{1.5f, -2}, {0, 0}}, {}}, R"({"taps":[[1.5,-2.0],[0.0,0.0]]})"},
        {"a drag", {{}, {}, Vector2{3, 4.25f}}, R"({"drag":[3.0,4.25]})"},
        {"all of them",
         {{KeyCode::Enter}, {{7, 8}}, Vector2{-1, 2}},
         R"({"drag":[-1.0,2.0],"keys":["enter"],"taps":[[7.0,8.0]]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.input.ToJson().dump(), c.json);
        const InputState read = InputState::FromJson(nlohmann::json::parse(c.json));
        EXPECT_EQ(read.keys, c.input.keys);
        EXPECT_EQ(read.taps, c.input.taps);
        EXPECT_EQ(read.drag, c.input.drag);
        EXPECT_EQ(read.empty(), c.input.empty());
    }
}

TEST(InputState, TheJsonOfAReplayLineGivesItsInputAndLeavesTheRest) {
    const InputState read = InputState::FromJson(nlohmann::json::parse(
        R"({"f":3,"mono":[[0.05,2]],"keys":["left"],"taps":[[1,2]],"pause":[true],"act":["ads close"]})"));
    EXPECT_EQ(read.keys, (std::set<KeyCode>{KeyCode::LeftArrow}));
    EXPECT_EQ(read.taps, (std::vector<Vector2>{{1, 2}}));
    EXPECT_FALSE(read.drag);
}

TEST(InputState, JsonItCannotReadIsRefused) {
    try {
        InputState::FromJson(nlohmann::json::parse(R"({"keys":["left","jump"]})"));
        ADD_FAILURE() << "read an unknown key";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "an unknown key 'jump'");
    }
    for (const char* wrong :
         {R"({"keys":[3]})", R"({"taps":[["a",1]]})", R"({"taps":[[1]]})", R"({"drag":2})"}) {
        SCOPED_TRACE(wrong);
        EXPECT_THROW(InputState::FromJson(nlohmann::json::parse(wrong)), nlohmann::json::exception);
    }
}

TEST(InputSink, TheFrameTakesWhatArrivedAndTheNextStartsEmpty) {
    InputSink sink;
    sink.pressKey(KeyCode::RightArrow);
    sink.pressPad(PadButton::A);
    sink.tap({1, 2});
    sink.drag({3, 4});
    sink.drag({5, 6});
    const InputState frame = sink.Take();
    EXPECT_EQ(frame.keys, (std::set<KeyCode>{KeyCode::RightArrow, KeyCode::Enter})) << "the pad's A is Enter";
    EXPECT_EQ(frame.taps, (std::vector<Vector2>{{1, 2}}));
    EXPECT_EQ(frame.drag, (Vector2{5, 6})) << "the drag's last place";
    EXPECT_TRUE(sink.Take().empty());
}
}  // namespace
