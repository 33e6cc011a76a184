/*
 * Checks that the date alone decides the daily course, whatever the time zone, locale and random
 * seed. The comparing test has rowsOf start this same test program again, filtered to the
 * row-writing test, with its inputs in environment variables. That child loads the in-game scene,
 * moves the course along and writes the sorted rows to a file, which the parent compares as text.
 * Date parsing and seeds are tested without a child.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <tuple>

#include "game/DailyCourse.h"
#include "game/HeroScript.h"
#include "game/ParallaxBgScript.h"
#include "platform/core/GameObject.h"
#include "platform/script/ScriptRunner.h"
#include "platform/system/DataPaths.h"
#include "platform/system/ScratchDir.h"
#include "scenes/InGameScene.h"
#include "scenes/Scenes.h"
#include "tests/support/ProgramPipes.h"

namespace {
constexpr int kRows = 50;
// Carries the output path to the child and also switches the row-writing test on.
constexpr const char* kRowsFile = "DRONE_DAILY_ROWS";

// Not a test of its own: run by DailyCourse.TheSameInEveryTimeZoneAndLocale in a process of
// its own, it writes the first rows of the daily course of DRONE_DAILY_DATE, one a line.
TEST(DailyCourse, RowsForAnotherProcess) {
    const char* out = std::getenv(kRowsFile);
    if (!out) GTEST_SKIP() << "run by TheSameInEveryTimeZoneAndLocale";
    // A program starts in the "C" locale whatever its environment says, so without this call the
    // parent's LC_ALL would have no effect here.
    std::setlocale(LC_ALL, "");
    ::tzset();
    ScratchDir data("drone-daily-rows");
    DataPaths::overrideDataDir(data.path());
    DailyCourse::PlayAlways(CourseDate::Parse(std::getenv("DRONE_DAILY_DATE")));
    std::ostringstream dumps, errors;
    {
        ScriptRunner runner({.seed = static_cast<std::uint32_t>(std::atoi(std::getenv("DRONE_DAILY_SEED"))),
                             .dumps = &dumps,
                             .errors = &errors});
        Scenes::RegisterAll(runner.engine());
        runner.engine().LoadScene(InGameScene::kName);
        runner.Execute(*ScriptCommand::Parse("frames 1"));
        ParallaxBgScript& world = *GameObject::Find("Hero")->GetComponent<HeroScript>()->_ParallaxBgScript;
        // Goes from 0 to -17500 in 351 calls, 50 units apart, which allows 350 units for each row
        // wanted.
        for (int y = 0; y <= kRows * 350; y += 50) world.updatePos({0, static_cast<float>(-y), 0});
        runner.Execute(*ScriptCommand::Parse("dump"));
        ASSERT_EQ(errors.str(), "");
    }
    std::set<std::tuple<double, double, std::string>> rows;  // by height, then lane
    const nlohmann::json dump = nlohmann::json::parse(dumps.str());
    for (const nlohmann::json& o : dump["objects"]) {
        const std::string path = o["path"];
        const std::string parent = "UI Root/ParllexaPlatForm/LevelObjectParent/";
        // Keeps direct children only: a path with a further slash after the parent, such as
        // ".../LevelObjectParent/A/B", is a part of some row's object.
        if (path.starts_with(parent) && path.find('/', parent.size()) == std::string::npos)
            rows.emplace(o["y"].get<double>(), o["x"].get<double>(), o["name"].get<std::string>());
    }
    std::ofstream file(out);
    std::set<double> heights;
    for (const auto& [y, x, name] : rows) {
        // Stops at the first object of the 51st height, not after 50 objects, so every object of
        // the last row is still written.
        if (!heights.contains(y) && heights.size() == kRows) break;
        heights.insert(y);
        file << y << ' ' << x << ' ' << name << '\n';
    }
}

std::string rowsOf(const std::string& date, const std::string& timeZone, const std::string& locale,
                   int seed) {
    ScratchDir dir("drone-daily-parent");
    const std::string out = (dir.path() / "rows").string();
    ProgramPipes child("/proc/self/exe", {"--gtest_filter=DailyCourse.RowsForAnotherProcess"},
                       ProgramPipes::EnvironmentWith({{kRowsFile, out},
                                                      {"DRONE_DAILY_DATE", date},
                                                      {"DRONE_DAILY_SEED", std::to_string(seed)},
                                                      {"DRONE_COURSE_ALL_LIVE", "1"},
                                                      {"TZ", timeZone},
                                                      {"LC_ALL", locale}}));
    child.closeInput();
    while (!child.readLine().empty()) {
    }
    EXPECT_EQ(child.wait(), 0) << child.errors();
    std::ifstream in(out);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DailyCourse, TheSameInEveryTimeZoneAndLocale) {
    // Kiritimati is 14 hours ahead of UTC and Adak 10 behind in January, so at any moment their
    // local dates differ by a day.
    const std::string east = rowsOf("2027-01-05", "Pacific/Kiritimati", "C.UTF-8", 1);
    const std::string west = rowsOf("2027-01-05", "America/Adak", "POSIX", 2);
    const std::string other = rowsOf("2027-01-06", "UTC", "C", 1);
    std::set<std::string> heights;
    std::istringstream lines(east);
    for (std::string line; std::getline(lines, line);) heights.insert(line.substr(0, line.find(' ')));
    // Two empty results would be equal too, so this makes sure there are rows to compare.
    EXPECT_EQ(heights.size(), static_cast<std::size_t>(kRows)) << east;
    EXPECT_EQ(east, west) << "another time zone, locale and random seed: the date alone makes the course";
    EXPECT_NE(east, other) << "another date, another course";
}

TEST(DailyCourse, DatesAndSeeds) {
    EXPECT_EQ(DailyCourse::SeedOf({2027, 1, 5}), DailyCourse::SeedOf(*CourseDate::Parse("2027-01-05")));
    EXPECT_NE(DailyCourse::SeedOf({2027, 1, 5}), DailyCourse::SeedOf({2027, 1, 6}));
    EXPECT_EQ(CourseDate::Parse("2024-02-29")->text(), "2024-02-29");
    // Besides impossible dates, the list has fields that a lenient number parser would take: a
    // single digit, or a sign.
    for (const char* bad :
         {"2023-02-29", "2027-1-05", "2027-01-5", "+027-01-05", "2027-00-10", "2027-01-32", ""})
        EXPECT_FALSE(CourseDate::Parse(bad)) << bad;
}
}  // namespace
