/*
 * Checks how ad settings are put together and how bad input is reported. AdSettings::FromJson lays
 * a JSON document over a set of base values, and AdOptions adds the command line on top and picks
 * the auto-close default from whether the run is headless. The refusal tests go through tables of
 * bad inputs and look for a fragment of the message, so wording outside the fragments can change
 * freely.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/ads/AdOptions.h"

namespace {
TEST(AdSettings, ADocumentSetsWhatItNamesAndKeepsTheRest) {
    // The last argument supplies the values the document does not name. Here those are the
    // defaults, which is why the banner fill stays 1.0 and initDelay is unchanged.
    const AdSettings s = AdSettings::FromJson(
        R"({"seed": 42, "load_delay": 0.25, "rewarded_fill": 0.5, "reward_type": "gems", "reward_amount": 2.5,
            "auto_close": true, "banner_ad_unit_id": "unit-b"})",
        "test", {});
    EXPECT_EQ(s.seed, 42u);
    EXPECT_EQ(s.loadDelay, 0.25);
    EXPECT_EQ(s.fillFor(AdFormat::Rewarded), 0.5);
    EXPECT_EQ(s.fillFor(AdFormat::Banner), 1.0);
    EXPECT_EQ(s.rewardType, "gems");
    EXPECT_EQ(s.rewardAmount, 2.5);
    EXPECT_TRUE(s.autoClose);
    EXPECT_EQ(s.bannerAdUnitId, "unit-b");
    EXPECT_EQ(s.initDelay, AdSettings{}.initDelay);

    // Written out and read back over other settings, every value comes back.
    AdSettings other;
    // These two values differ from those in s, so a setting that ToJson left out would show up as
    // 9 or "elsewhere" instead of being hidden by an equal base value.
    other.seed = 9;
    other.appId = "elsewhere";
    const AdSettings again = AdSettings::FromJson(s.ToJson(), "test", other);
    EXPECT_EQ(again.ToJson(), s.ToJson());
    EXPECT_EQ(again.seed, 42u);
    EXPECT_EQ(again.appId, AdSettings{}.appId);
}

TEST(AdSettings, BadDocumentsAreRefusedWithWhereAndWhy) {
    // Columns count from 1. In the first case the text is 16 characters long, so column 17 is the
    // place just past its end; in the second, 17 is where the word 'fals' starts. 1e400 is valid
    // JSON but beyond the range of a double. A wrong type is reported with the key in quotes, a
    // value out of range with the bare key.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"load_delay": 1)", "line 1, column 17: the document ends before the JSON is complete"},
        {"{\n  \"seed\": 1,\n  \"auto_close\": fals\n}", "line 3, column 17: malformed JSON at 'fals'"},
        {"{\"seed\": 1;}", "line 1, column 11: malformed JSON at ';'"},
        {" \n", "the document is empty"},
        {R"({"load_delay": 1e400})", "a number is too large to read"},
        {R"([1, 2])", "expected an object"},
        {R"({"load_dealy": 1})", "unknown setting 'load_dealy'"},
        // What the file holds comes back short and printable.
        {"{\"load_delay\\u001b[2J\": 1}", "unknown setting 'load_delay\\x1b[2J'"},
        {"{\"seed\": 1, \"x\": truuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu}",
         "malformed JSON at 'truuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu...'"},
        {R"({"load_delay": "soon"})", "\"load_delay\": expected a number"},
        {R"({"load_delay": -1})", "load_delay must be 0 seconds or more"},
        {R"({"seed": -3})", "\"seed\": expected a whole number"},
        {R"({"seed": 1.5})", "\"seed\": expected a whole number"},
        {R"({"banner_fill": 1.5})", "banner_fill must be from 0 to 1"},
        {R"({"auto_close": 1})", "\"auto_close\": expected true or false"},
        {R"({"app_id": 7})", "\"app_id\": expected a text"},
        {R"({"reward_amount": -2})", "reward_amount must be 0 or more"},
    };
    for (const auto& [text, reason] : cases) {
        try {
            AdSettings::FromJson(text, "ads.json", {});
            // Reached only when nothing was thrown. It does not stop the test, so the remaining
            // cases still run.
            ADD_FAILURE() << text << " was accepted";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("bad ad settings in ads.json"), std::string::npos) << what;
            EXPECT_NE(what.find(reason), std::string::npos) << what;
            // The JSON library begins its own messages with this prefix; finding it would mean
            // that its text had leaked into ours.
            EXPECT_EQ(what.find("json.exception"), std::string::npos)
                << "our words, not the reader's: " << what;
        }
    }
}

class Options : public ::testing::Test {
protected:
    // Removing a file that does not exist is no error, so tests that never write one need no
    // special case.
    void TearDown() override { std::filesystem::remove(file); }
    // Runs the arguments through a real CLI11 parse. The options are registered on the app before
    // parsing, and Resolve reads them afterwards.
    AdSettings parse(std::vector<std::string> args, bool headless) {
        CLI::App app;
        AdOptions options(app);
        // CLI11 takes the first entry as the program's name. It must go in before the pointers are
        // collected, because inserting can move the strings they point to.
        args.insert(args.begin(), "drone-climb");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        app.parse(static_cast<int>(argv.size()), argv.data());
        return options.Resolve(headless);
    }
    // The process id keeps test processes running at the same time from sharing a file. Within one
    // process every test of this fixture uses the same path.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("drone-ads-" + std::to_string(::getpid()) + ".json");
};

TEST_F(Options, TheCommandLineWinsOverTheFileWhichWinsOverTheDefaults) {
    // The temporary stream closes at the end of the statement, so the text is on disk before parse
    // reads it.
    std::ofstream(file) << R"({"load_delay": 3, "seed": 5, "interstitial_fill": 0.2})";
    // The seed is in both places and 9 beats the file's 5. The rewarded fill of 0 must count as
    // given and not as absent.
    const AdSettings s =
        parse({"--ads-config", file.string(), "--ads-seed", "9", "--ads-rewarded-fill", "0"}, false);
    EXPECT_EQ(s.loadDelay, 3);
    EXPECT_EQ(s.seed, 9u);
    EXPECT_EQ(s.interstitialFill, 0.2);
    EXPECT_EQ(s.rewardedFill, 0);
    EXPECT_FALSE(s.autoClose);
}

TEST_F(Options, HeadlessRunsCloseFullScreenAdsByThemselvesUnlessTold) {
    EXPECT_TRUE(parse({}, true).autoClose);
    EXPECT_FALSE(parse({}, false).autoClose);
    // Being headless changes only the default: an explicit false wins, whether it comes from the
    // command line or from the file.
    EXPECT_FALSE(parse({"--ads-auto-close", "false"}, true).autoClose);
    std::ofstream(file) << R"({"auto_close": false})";
    EXPECT_FALSE(parse({"--ads-config", file.string()}, true).autoClose);
}

TEST_F(Options, BadValuesAreRefusedUnderTheirOptionsName) {
    // "inf" parses as a number but is refused as a duration, "1e3" is refused although it equals
    // 1000, and "1" does not pass for true. The seed's upper limit is the largest unsigned 32-bit
    // value.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--ads-banner-fill", "2"}, "--ads-banner-fill: expected a number from 0 to 1, got '2'"},
        {{"--ads-rewarded-fill", "-0.1"}, "--ads-rewarded-fill: expected a number from 0 to 1"},
        {{"--ads-init-delay", "-1"}, "--ads-init-delay: expected a number of 0 or more, got '-1'"},
        {{"--ads-interstitial-duration", "inf"},
         "--ads-interstitial-duration: expected a number of 0 or more"},
        {{"--ads-seed", "1e3"}, "--ads-seed: expected a whole number from 0 to 4294967295, got '1e3'"},
        {{"--ads-auto-close", "1"}, "--ads-auto-close: expected true or false, got '1'"},
    };
    for (const auto& [args, message] : cases) {
        try {
            parse(args, false);
            ADD_FAILURE() << args[0] << " " << args[1] << " was accepted";
        } catch (const CLI::ValidationError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST_F(Options, MissingDamagedAndDirectorySettingsFilesAreRefused) {
    const auto expectRefused = [&](const std::filesystem::path& config, const std::string& message) {
        try {
            parse({"--ads-config", config.string()}, false);
            ADD_FAILURE() << config << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    };
    // Nothing is written yet in this test, and TearDown has removed what an earlier one left at
    // this path, so the file is missing here.
    expectRefused(file, file.string() + ": No such file or directory");
    std::ofstream(file) << "{";
    // The document is a single character, so the error is placed at column 2, just past it.
    expectRefused(file, "bad ad settings in " + file.string() + ": line 1, column 2");
    expectRefused(file.parent_path(), file.parent_path().string() + ": it is a directory, not a file");
}
}  // namespace
