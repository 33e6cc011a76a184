/*
 * Pins down the Util helpers that need no server: logging, request numbers, text, median, colour
 * and sprite icons. Table-driven tests loop over rows of input and expected output, with absent
 * texts and empty input among the rows. Some helpers read state shared by the whole process, so
 * the tests that change the reachability flag, the data directory or the global locale put it back
 * before they end. The request counter cannot be put back, so its first value is checked in a
 * child process.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <locale>
#include <map>
#include <ostream>
#include <string>
#include <thread>

#include "platform/core/GameObject.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/system/DataPaths.h"
#include "platform/system/PlatformLog.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UISprite.h"
#include "tests/support/SpriteFolder.h"
#include "util/Util.h"

namespace {

using Texts = std::vector<std::optional<std::string>>;

TEST(UtilCoreTest, LoggingWritesNothing) {
    PlatformLog::Capture capture;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int sceneObject = 0;
    Util::Log("message");
    Util::Log(std::nullopt);
    Util::Log(42, sceneObject);
    Util::LogError(std::string("failure"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(capture.entries().empty());
}

// A message part that notes whether it was ever printed or turned into text.
struct WatchedPart {
    // Points outside the part, so a const part or a copy of it can still raise the flag.
    bool* formatted;
    // Conversion to a string and stream insertion both raise the flag, so formatting by either
    // route shows.
    operator std::string() const {
        *formatted = true;
        return "watched";
    }
    friend std::ostream& operator<<(std::ostream& out, const WatchedPart& part) {
        *part.formatted = true;
        return out << "watched";
    }
};

TEST(UtilCoreTest, LoggingFormatsNoPartOfAMessage) {
    bool formatted = false;
    const WatchedPart part{&formatted};
    Util::Log(" other : ", part);
    Util::Log("[HTTP GET] Request ", 7, " ", part, std::filesystem::path("/nowhere"), std::nullopt);
    EXPECT_FALSE(formatted);
}

TEST(UtilCoreTest, FirstRequestNumberOfAProcessIsOne) {
    // A fresh process, whatever other tests of this program have already drawn.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The "threadsafe" style runs the binary again for the child, where a plain fork would inherit
    // the numbers already drawn. && draws left to right, so exit code 0 means 1 came first and 2
    // second.
    EXPECT_EXIT(std::exit(Util::GetRequestNumber() == 1 && Util::GetRequestNumber() == 2 ? 0 : 1),
                testing::ExitedWithCode(0), "");
}

TEST(UtilCoreTest, RequestNumbersAreDistinctAcrossThreads) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 5000;
    // Sized before the threads start: each thread appends to its own inner vector, so the drawing
    // needs no lock that could hide a race in the counter.
    std::vector<std::vector<std::int32_t>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&drawn, t] {
            for (int i = 0; i < kPerThread; ++i) drawn[t].push_back(Util::GetRequestNumber());
        });
    for (auto& thread : threads) thread.join();

    std::vector<std::int32_t> all;
    for (const auto& numbers : drawn) all.insert(all.end(), numbers.begin(), numbers.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a number was handed out twice";
    // 8 threads drawing 5000 each make 40000 numbers; if none repeats, a span of 39999 leaves no
    // gap. The span is used because earlier tests may have moved the starting number.
    EXPECT_EQ(all.back() - all.front(), kThreads * kPerThread - 1) << "numbers were skipped";
}

TEST(UtilCoreTest, InternetReachableIsAPlainFlag) {
    EXPECT_TRUE(Util::IsInternetReachable());
    Util::SetIsInternetReachable(false);
    EXPECT_FALSE(Util::IsInternetReachable());
    Util::SetIsInternetReachable(true);
}

TEST(UtilCoreTest, FileUpdateLocationIsInsideTheDataDirectory) {
    const auto dir = std::filesystem::temp_directory_path() / "util-core-test-data";
    DataPaths::overrideDataDir(dir);
    EXPECT_EQ(Util::FileUpdateLocation(), dir.string() + "/njfu");
    // Cleared before the directory is removed, so nothing later resolves to a deleted path.
    DataPaths::clearOverride();
    std::filesystem::remove_all(dir);
}

// The 94 characters from "!" (33) to "~" (126) turn by 47 places and wrap: "a" is 97, (97 - 33 +
// 47) mod 94 is 17, and 33 + 17 is 50, which is "2".
TEST(UtilCoreTest, Rot47) {
    const struct {
        std::optional<std::string> in, out;
    } cases[] = {
        {"abc", "234"},
        {"Up and away", "&A 2?5 2H2J"},
        {R"({"a":5})", "LQ2QidN"},
        {"!~", "PO"},
        {" \t\n\xc3\xa9\xe2\x82\xac", " \t\n\xc3\xa9\xe2\x82\xac"},  // space, controls, é and € pass through
        {"", ""},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Util::ROT47Str(c.in), c.out) << c.in.value_or("(absent)");

    std::string everyByte;
    // The counter is an int because an unsigned char would never reach 256. Byte 0 comes first, so
    // a helper that stopped at a terminator would fail the length check.
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    const auto once = Util::ROT47Str(everyByte);
    EXPECT_EQ(once->size(), everyByte.size());
    // Without this, a helper that returned its input unchanged would pass the round trip below.
    EXPECT_NE(once, everyByte);
    EXPECT_EQ(Util::ROT47Str(once), everyByte);
}

TEST(UtilCoreTest, ContainsTexts) {
    const std::vector<std::string> keys{"a", "B"};
    EXPECT_TRUE(Util::Contains(keys, "a"));
    EXPECT_FALSE(Util::Contains(keys, "b"));  // case-sensitive
    EXPECT_FALSE(Util::Contains(keys, "a "));
    // An absent list contains nothing, not even an absent text, while a present list can hold an
    // absent entry that matches one.
    EXPECT_FALSE(Util::Contains(std::optional<std::vector<std::string>>(), "a"));
    EXPECT_TRUE(Util::Contains(std::optional<std::vector<std::string>>(keys), "B"));

    const Texts withAbsent{"a", std::nullopt};
    EXPECT_TRUE(Util::Contains(withAbsent, std::nullopt));
    EXPECT_TRUE(Util::Contains(std::optional<Texts>(withAbsent), std::optional<std::string>()));
    EXPECT_FALSE(Util::Contains(Texts{"a"}, std::nullopt));
    EXPECT_FALSE(Util::Contains(std::optional<Texts>(), std::nullopt));
}

// The rows fit joining with commas and then dropping the commas at the very end. So "x,," loses
// both of its own commas when it comes last, but "x," followed by another entry keeps its comma
// beside the separator.
TEST(UtilCoreTest, ConvertToString) {
    using Entries = std::vector<std::pair<std::string, std::string>>;
    const struct {
        Entries entries;
        const char* text;
    } cases[] = {
        {{{"a", "1"}, {"b", "2"}}, "a:1,b:2"},
        {{{"b", "2"}, {"a", "1"}}, "b:2,a:1"},  // enumeration order, not sorted
        {{{"a", "x,,"}}, "a:x"},
        {{{"a", "x,"}, {"b", ""}}, "a:x,,b:"},
        {{{"k\"", "v:w"}}, "k\":v:w"},  // no escaping
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Util::ConvertToString(c.entries), c.text);
    // A std::map enumerates by key, so "y" comes out first although "z" was listed first.
    EXPECT_EQ(Util::ConvertToString(std::map<std::string, std::string>{{"z", "1"}, {"y", "2"}}), "y:2,z:1");
}

// Just the first character changes: "hELLO" keeps its capitals instead of becoming "Hello".
TEST(UtilCoreTest, ToTitleCase) {
    const struct {
        std::optional<std::string> in, out;
    } cases[] = {
        {"hello", "Hello"}, {"hELLO", "HELLO"}, {"x", "X"},
        {"1st", "1st"},     {"", ""},           {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Util::ToTitleCase(c.in), c.out) << c.in.value_or("(absent)");
}

TEST(UtilCoreTest, ToTitleCaseFollowsTheGlobalLocale) {
    // Setting the global locale returns the one before it, kept for the restore. Constructing a
    // named locale throws where the system lacks it.
    const std::locale previous = std::locale::global(std::locale("C.UTF-8"));
    // The first letter takes two bytes, so raising the first byte alone could not give this
    // result.
    EXPECT_EQ(Util::ToTitleCase("\xc3\xa9lan"), "\xc3\x89lan");  // élan gives Élan
    std::locale::global(previous);
}

// An even count gives the mean of the two middle values: 4, 1, 3, 2 sorts to 1, 2, 3, 4, and (2 +
// 3) / 2 truncates to 2. Likewise -5 / 2 gives -2, not -3.
TEST(UtilCoreTest, Median) {
    const struct {
        std::vector<std::int32_t> list;
        std::int32_t median;
    } cases[] = {
        {{3, 1, 2}, 2},
        {{4, 1, 3, 2}, 2},
        {{1, 2}, 1},
        {{-3, -2}, -2},  // truncation toward zero
        {{7}, 7},
        {{INT32_MAX, INT32_MAX}, INT32_MAX},  // the sum does not overflow
        {{INT32_MIN, INT32_MIN + 1}, INT32_MIN + 1},
    };
    for (auto c : cases) {
        // Median sorts the list it is given, so it gets a copy that can be inspected afterwards.
        std::vector<std::int32_t> list = c.list;
        EXPECT_EQ(Util::Median(list), c.median);
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end())) << "the caller's list is left sorted";
    }
    std::vector<std::int32_t> empty;
    EXPECT_THROW(Util::Median(empty), std::out_of_range);
}

// Each pair of hex digits is one channel divided by 255, so "80" gives 128 / 255. An absent or
// empty code gives white.
TEST(UtilCoreTest, ColorByCode) {
    const struct {
        std::optional<std::string> code;
        Color color;
    } cases[] = {
        {std::nullopt, {1, 1, 1, 1}},
        {"", {1, 1, 1, 1}},
        {"000000", {0, 0, 0, 1}},
        {"FF8000", {1, 128 / 255.0f, 0, 1}},
        {"ff8000", {1, 128 / 255.0f, 0, 1}},
        {"0a0B0c00", {10 / 255.0f, 11 / 255.0f, 12 / 255.0f, 1}},  // an alpha pair is ignored
    };
    for (const auto& c : cases)
        EXPECT_EQ(Util::GetColorByCode(c.code), c.color) << c.code.value_or("(absent)");

    // These hold valid digits but fewer than six, so length alone decides the exception type; the
    // next list is long enough and fails on its characters.
    for (const char* shortCode : {"F", "FF80", "FF800"})
        EXPECT_THROW(Util::GetColorByCode(shortCode), std::out_of_range);
    // A sign, a leading space, a 0x prefix and trailing junk are all things std::stoi tolerates,
    // so the digits need a stricter check than that.
    for (const char* notHex : {"#FF8000", "0xFF80", "GG0000", "+F0000", " F0000", "FF800-"})
        EXPECT_THROW(Util::GetColorByCode(notHex), std::invalid_argument) << notHex;
}

TEST(UtilCoreTest, SpriteIcons) {
    SpriteFolder folder({{"Coin.svg", SpriteFolder::Box(32, 16)}});
    // Locals are destroyed in reverse order, so the atlas whose address the sprite receives
    // outlives the stepper.
    const UIAtlas atlas(folder.path());
    HeadlessStepper stepper;
    auto* sprite = GameObject::Create("icon")->AddComponent<UISprite>();
    sprite->setAtlas(&atlas);
    sprite->spriteName = "Before";
    // z differs from x and y, so the checks below can tell whether a call touched it.
    sprite->transform().setLocalScale({3, 3, 5});
    auto unchanged = [&] {
        EXPECT_EQ(sprite->spriteName, "Before");
        EXPECT_EQ(sprite->width, 100);
        EXPECT_EQ(sprite->transform().localScale(), (Vector3{3, 3, 5}));
    };
    for (const std::optional<std::string>& none :
         {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        Util::SetSpriteWithScale(*sprite, none, 2);
        Util::SetSpriteWithHeight(*sprite, none, 64);
        unchanged();
    }
    // An unknown name throws before the scale is changed.
    EXPECT_THROW(Util::SetSpriteWithScale(*sprite, "Missing", 2), std::invalid_argument);
    EXPECT_EQ(sprite->transform().localScale(), (Vector3{3, 3, 5}));

    // Scale 0 still sets the name and takes the picture's 32 x 16 size; only the transform is left
    // alone.
    Util::SetSpriteWithScale(*sprite, "Coin", 0);
    EXPECT_EQ(sprite->spriteName, "Coin");
    EXPECT_EQ(sprite->width, 32);
    EXPECT_EQ(sprite->height, 16);
    EXPECT_EQ(sprite->transform().localScale(), (Vector3{3, 3, 5})) << "scale 0 leaves the scale";
    Util::SetSpriteWithScale(*sprite, "Coin", 1.5f);
    EXPECT_EQ(sprite->transform().localScale(), (Vector3{1.5f, 1.5f, 5})) << "z stays";

    Util::SetSpriteWithHeight(*sprite, "Coin", 0);
    EXPECT_EQ(sprite->transform().localScale(), (Vector3{1.5f, 1.5f, 5})) << "height 0 leaves the scale";
    // 64 over the sprite's height of 16 gives 4, applied to all three axes: z goes from 5 to 4
    // here, where SetSpriteWithScale keeps it.
    Util::SetSpriteWithHeight(*sprite, "Coin", 64);
    EXPECT_EQ(sprite->transform().localScale(), (Vector3{4, 4, 4}));
}

}  // namespace
