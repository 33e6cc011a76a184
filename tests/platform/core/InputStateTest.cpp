/*
 * Checks that a frame's input survives the way to JSON and back, that JSON of the wrong shape is
 * refused with an error naming the member, and that the sink gathers events and hands them over
 * once. InputState is the common form: ToJson and FromJson translate it, and InputSink::Take
 * returns one for the frame.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Input.h"

namespace {
// A frame's input and its JSON, as a replay's frame line carries it.
TEST(InputState, TheJsonHoldsWhatTheFrameHoldsAndReadsBackTheSame) {
    // Each input lists keys, taps and drag in that order. The expected text leaves out members
    // that are empty and has the others sorted by name, so a full one reads drag, keys, taps.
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
        // Comparing the dumped text also fixes the number form: the tap {7, 8} is written as 7.0
        // and 8.0, since coordinates are stored as floating point.
        EXPECT_EQ(c.input.ToJson().dump(), c.json);
        const InputState read = InputState::FromJson(nlohmann::json::parse(c.json));
        EXPECT_EQ(read.keys, c.input.keys);
        EXPECT_EQ(read.taps, c.input.taps);
        EXPECT_EQ(read.drag, c.input.drag);
        EXPECT_EQ(read.empty(), c.input.empty());
    }
}

TEST(InputState, TheJsonOfAReplayLineGivesItsInputAndLeavesTheRest) {
    // Members the input does not know, such as "f" or "mono", are passed over without an error,
    // and a missing "drag" leaves the optional unset.
    const InputState read = InputState::FromJson(nlohmann::json::parse(
        R"({"f":3,"mono":[[0.05,2]],"keys":["left"],"taps":[[1,2]],"pause":[true],"act":["ads close"]})"));
    EXPECT_EQ(read.keys, (std::set<KeyCode>{KeyCode::LeftArrow}));
    EXPECT_EQ(read.taps, (std::vector<Vector2>{{1, 2}}));
    EXPECT_FALSE(read.drag);
}

TEST(InputState, JsonItCannotReadIsRefusedNamingTheMember) {
    // Values of the wrong type and values out of range share one message: "a", 1e300 and -2e6 are
    // all refused as not being a number within the limits.
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"keys":["left","jump"]})", R"("keys" holds the unknown key "jump")"},
        {R"({"keys":"left"})", R"("keys" must be a list)"},
        {R"({"keys":[3]})", R"("keys" must be a text)"},
        {R"({"taps":[["a",1]]})", R"("taps" must be a number from -1000000 to 1000000)"},
        {R"({"taps":[[1e300,0]]})", R"("taps" must be a number from -1000000 to 1000000)"},
        {R"({"taps":[[1]]})", R"("taps" must be an [x, y] pair)"},
        {R"({"drag":2})", R"("drag" must be an [x, y] pair)"},
        {R"({"drag":[0,-2e6]})", R"("drag" must be a number from -1000000 to 1000000)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            InputState::FromJson(nlohmann::json::parse(c.json));
            // Reached when nothing was thrown; an exception of another type is not caught here and
            // fails the test through the framework.
            ADD_FAILURE() << "read";
        } catch (const InputState::JsonError& e) {
            EXPECT_STREQ(e.what(), c.message);
            // The full message is the quoted member, a space and the problem, so a caller can use
            // the two parts separately.
            EXPECT_EQ("\"" + e.member() + "\" " + e.problem(), c.message);
        }
    }
}

TEST(InputSink, TheFrameTakesWhatArrivedAndTheNextStartsEmpty) {
    InputSink sink;
    sink.pressKey(KeyCode::RightArrow);
    sink.pressPad(PadButton::A);
    sink.tap({1, 2});
    sink.drag({3, 4});
    // A second drag replaces the first, while keys and taps add up until the frame takes them.
    sink.drag({5, 6});
    const InputState frame = sink.Take();
    EXPECT_EQ(frame.keys, (std::set<KeyCode>{KeyCode::RightArrow, KeyCode::Enter})) << "the pad's A is Enter";
    EXPECT_EQ(frame.taps, (std::vector<Vector2>{{1, 2}}));
    EXPECT_EQ(frame.drag, (Vector2{5, 6})) << "the drag's last place";
    // Take empties the sink, so no event reaches two frames.
    EXPECT_TRUE(sink.Take().empty());
}
}  // namespace
