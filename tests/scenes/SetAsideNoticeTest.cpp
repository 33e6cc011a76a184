#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/system/ScratchDir.h"
#include "tests/support/ProgramPipes.h"

// Saved progress that cannot be read and is set aside at start (the game begins as at a
// first launch) is told once, on the menu in the save notice's place, until the first Play
// or a tap on the notice; telling it stores nothing, and the next start is a plain one.
namespace {
using json = nlohmann::json;
constexpr const char* kNotice = "Your saved progress could not be read and was set aside";

class SetAsideNotice : public ::testing::TestWithParam<std::pair<const char*, const char*>> {
protected:
    ScratchDir scratch;
    std::filesystem::path data = scratch.path() / "data";

    // Runs the program on the script and returns its dumps.
    std::vector<json> run(const std::string& script) {
        ProgramPipes program(DRONE_APP,
                             {"--headless", "--seed", "1", "--data-dir", data.string(), "--script", "-"});
        program.write(script);
        program.closeInput();
        std::vector<json> dumps;
        for (std::string line; !(line = program.readLine()).empty();) dumps.push_back(json::parse(line));
        EXPECT_EQ(program.wait(), 0) << program.errors();
        return dumps;
    }
    static const json* object(const json& dump, const std::string& name) {
        for (const json& o : dump["objects"])
            if (o["name"] == name) return &o;
        return nullptr;
    }
    // The notice's text while it shows, else "".
    static std::string notice(const json& dump) {
        const json* label = object(dump, "lbl_SaveProblem");
        return label && (*label)["active"] == true ? (*label)["text"].get<std::string>() : "";
    }
};

TEST_P(SetAsideNotice, IsToldOnTheMenuUntilItIsSeen) {
    const auto [way, script] = GetParam();
    std::filesystem::create_directories(data);
    std::ofstream(data / "preferences-1.log") << "not a record of the store";
    const std::string dump = "frames 2\ndump lbl_SaveProblem\n";
    const std::vector<json> dumps = run(dump + "frames 60\n" + dump + script + dump);
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(notice(dumps[0]), kNotice) << "at start";
    EXPECT_EQ(notice(dumps[1]), kNotice) << "a second later";
    EXPECT_EQ(dumps[1]["prefs"], dumps[0]["prefs"]) << "nothing stored for it";
    EXPECT_EQ(notice(dumps[2]), "") << "after " << way << ", back on the menu";
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(data))
        keptAside |= entry.path().filename().string().rfind("preferences-1.log.damaged-", 0) == 0;
    EXPECT_TRUE(keptAside) << "the damaged log is kept aside";

    const std::vector<json> next = run(dump);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(notice(next[0]), "") << "the next start is a plain one";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SetAsideNotice,
    ::testing::Values(std::pair{"a tap on it", "tap lbl_SaveProblem\n"},
                      std::pair{
                          "the first Play, and the game's Menu",
                          "tap PrivacyOkButton\nframes 2\ntap PlayButton\nframes 30\nkey back\nframes 30\n"
                          "tap ExitButton\n"}),
    [](const auto& info) { return info.index == 0 ? std::string("ATapOnIt") : std::string("TheFirstPlay"); });
}  // namespace
