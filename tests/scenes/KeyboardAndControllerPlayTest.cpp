#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/system/ScratchDir.h"
#include "tests/support/ProgramPipes.h"

// A player with the keyboard alone, or a controller alone, goes through the whole game:
// the privacy notice, Records with its daily board and Stats, the settings with a volume
// turned down and back, a run with a pause, a crash, the save-me offer's "No thanks", game
// over and Records from it, the menu, and the quit dialog's "Yes".
namespace {
using json = nlohmann::json;

struct Controls {
    const char* name;
    const char *press, *next, *previous, *back, *left, *right;
};

class PlayWith : public ::testing::TestWithParam<Controls> {
protected:
    ScratchDir data;
    ProgramPipes program{
        DRONE_APP,
        {"--headless", "--seed", "6", "--data-dir", (data.path() / "data").string(), "--script", "-"}};

    // Sends the command, lets a few frames pass and reads the dump that follows.
    json step(const std::string& command, int frames = 2) {
        program.write(command + "\nframes " + std::to_string(frames) +
                      "\ndump SaveMeScreen GameOverScreen MusicVolumeSlider lbl_MusicVolume RecordsScreen "
                      "lbl_BoardDate "
                      "lbl_Stat1\n");
        const std::string line = program.readLine();
        if (line.empty()) throw std::runtime_error("the program ended: " + program.errors());
        return json::parse(line);
    }
    static std::string focus(const json& dump) { return dump["focus"].is_null() ? "" : dump["focus"]; }
    static bool shows(const json& dump, const std::string& name) {
        for (const json& object : dump["objects"])
            if (object["name"] == name && object["active"] == true) return true;
        return false;
    }
    static const json& object(const json& dump, const std::string& name) {
        for (const json& o : dump["objects"])
            if (o["name"] == name) return o;
        throw std::runtime_error("no " + name + " in the dump");
    }
    static bool sounded(const json& dump, const std::string& clip) {
        for (const json& event : dump["audio"])
            if (event.value("clip", "") == clip) return true;
        return false;
    }
};

TEST_P(PlayWith, TheWholeGameFromTheFirstLaunchToQuit) {
    const Controls c = GetParam();
    const std::string press = c.press, next = c.next, previous = c.previous;
    EXPECT_EQ(focus(step("frames 0")), "PrivacyOkButton") << "the first launch's notice";
    EXPECT_EQ(focus(step(press)), "PlayButton");
    EXPECT_EQ(focus(step(next)), "RecordsButton") << "at the play button's right";
    // Records: its tabs, the daily board of today, Stats; the back key leaves Stats, then Records.
    EXPECT_EQ(focus(step(press)), "AllTimeTab");
    EXPECT_EQ(focus(step(next)), "DailyTab");
    json records = step(press);
    EXPECT_EQ(focus(records), "DailyTab");
    EXPECT_TRUE(shows(records, "lbl_BoardDate"));
    EXPECT_NE(object(records, "lbl_BoardDate")["text"].get<std::string>().find("(today)"), std::string::npos);
    EXPECT_EQ(focus(step(next)), "StatsTab");
    records = step(press);
    EXPECT_TRUE(shows(records, "lbl_Stat1"));
    EXPECT_EQ(object(records, "lbl_Stat1")["text"], "0") << "no run played yet";
    records = step(c.back);
    EXPECT_TRUE(shows(records, "RecordsScreen"));
    EXPECT_TRUE(shows(records, "lbl_BoardDate")) << "back on the daily board";
    records = step(c.back);
    EXPECT_FALSE(shows(records, "RecordsScreen"));
    EXPECT_EQ(focus(records), "RecordsButton");
    EXPECT_EQ(focus(step(next)), "SettingsButton");
    EXPECT_EQ(focus(step(press)), "MusicButton") << "the settings show";
    EXPECT_EQ(focus(step(next)), "MusicVolumeSlider");
    // Left and right step the focused slider and keep the focus on it; "A" or Enter leaves it.
    step(c.left);
    step(c.left);
    const json stepped = step(c.right), pressed = step(press);
    for (const json* d : {&stepped, &pressed}) {
        EXPECT_EQ(focus(*d), "MusicVolumeSlider");
        EXPECT_EQ(object(*d, "MusicVolumeSlider")["value"], 0.9);
        EXPECT_EQ(object(*d, "lbl_MusicVolume")["text"], "90 %");
        EXPECT_EQ((*d)["prefs"]["MUSIC_VOLUME"], 90);
    }
    for (const char* expected : {"FXButton", "FXVolumeSlider", "RateUsButton", "SettingBackButton"})
        EXPECT_EQ(focus(step(next)), expected);
    EXPECT_EQ(focus(step(press)), "SettingsButton") << "back on the menu where the focus was";
    EXPECT_EQ(focus(step(previous)), "RecordsButton");
    EXPECT_EQ(focus(step(previous)), "PlayButton");

    json dump = step(press, 60);
    ASSERT_EQ(dump["scene"], "InGameScene");
    EXPECT_EQ(focus(dump), "") << "no focus during a run: the arrows hop";
    // The screens of play take presses 0.4 s after they stand still (a slide-in takes 0.5 s).
    EXPECT_EQ(focus(step(c.back, 30)), "ResumeButton") << "paused";
    EXPECT_EQ(focus(step(press, 150)), "") << "resumed after the countdown";

    // Hop left and right until the drone crashes above 400 and the offer comes; a crash
    // below that brings game over, whose "Play again" has the focus.
    bool offered = false;
    int runs = 1;
    for (int hop = 0; hop < 2000 && !offered && runs <= 5; ++hop) {
        dump = step(hop % 2 ? c.right : c.left, 8);
        offered = shows(dump, "SaveMeScreen");
        if (!offered && shows(dump, "GameOverScreen")) {
            dump = step("frames 0", 60);
            if (focus(dump) != "PlayButton") dump = step(previous);
            ASSERT_EQ(focus(dump), "PlayButton");
            step(press, 30);
            ++runs;
        }
    }
    ASSERT_TRUE(offered) << "a crash above 400 brings the save-me offer, in " << runs << " runs";
    dump = step("frames 0", 60);  // slid in, and taking presses
    EXPECT_EQ(focus(dump), "CoinButton") << "the first choice";
    // On the offer the arrows move the focus only: no hop, no hop sound, no ducked music.
    dump = step(c.right);
    EXPECT_EQ(focus(dump), "WatchVideoButton");
    EXPECT_FALSE(sounded(dump, "correct")) << dump["audio"];
    EXPECT_TRUE(dump["audio"].empty()) << dump["audio"];
    EXPECT_EQ(focus(step(next)), "NoThanksButton");
    dump = step(press);
    EXPECT_TRUE(shows(dump, "GameOverScreen"));
    EXPECT_FALSE(shows(dump, "SaveMeScreen"));

    EXPECT_EQ(focus(step("frames 0", 60)), "PlayButton") << "Play again";
    EXPECT_EQ(focus(step(next)), "GameOverMenuButton");
    // Records from game over's secondary row, and the back key back to game over.
    EXPECT_EQ(focus(step(next)), "GameOverRecordsButton");
    dump = step(press);
    EXPECT_TRUE(shows(dump, "RecordsScreen"));
    EXPECT_EQ(focus(dump), "AllTimeTab");
    dump = step(c.back);
    EXPECT_FALSE(shows(dump, "RecordsScreen"));
    EXPECT_TRUE(shows(dump, "GameOverScreen"));
    EXPECT_EQ(focus(dump), "GameOverRecordsButton");
    EXPECT_EQ(focus(step(previous)), "GameOverMenuButton");
    dump = step(press, 3);
    ASSERT_EQ(dump["scene"], "SplashScene");
    EXPECT_EQ(focus(dump), "PlayButton");

    EXPECT_EQ(focus(step(previous)), "DailyButton") << "at the play button's left";
    EXPECT_EQ(focus(step(previous)), "QuitButton") << "round from the first to the last";
    dump = step(press);
    ASSERT_EQ(dump["dialogs"].size(), 1u);
    EXPECT_EQ(dump["dialogs"][0]["title"], "Quit");
    EXPECT_EQ(focus(dump), "Negative") << "the dialog's No first";
    EXPECT_EQ(focus(step(next)), "Positive");
    program.write(press + "\nframes 2\n");
    EXPECT_EQ(program.wait(), 0) << program.errors();
    EXPECT_EQ(program.rest(), "") << "the game quit at Yes";
}

// The volumes a player set are the game's at its next start: stored, and shown on the
// sliders; a mouse's tap on a slider sets it as the keys do.
TEST(Volumes, WhatThePlayerSetOutlivesARestart) {
    ScratchDir data;
    const auto run = [&](const std::string& script) {
        ProgramPipes program(DRONE_APP, {"--headless", "--seed", "1", "--data-dir",
                                         (data.path() / "data").string(), "--script", "-"});
        program.write(script + "dump MusicVolumeSlider FXVolumeSlider lbl_MusicVolume lbl_SoundFxVolume\n");
        program.closeInput();
        const std::string line = program.readLine();
        EXPECT_EQ(program.wait(), 0) << program.errors();
        return json::parse(line);
    };
    const auto text = [](const json& dump, const std::string& name) {
        for (const json& o : dump["objects"])
            if (o["name"] == name) return o["text"].get<std::string>();
        return std::string("(none)");
    };
    json dump =
        run("frames 2\ntap PrivacyOkButton\nframes 2\ntap SettingsButton\nframes 2\n"
            "key down\nframes 1\nkey down\nframes 1\nkey left\nframes 1\nkey left\nframes 1\n"
            "tap FXVolumeSlider\nframes 2\n");
    EXPECT_EQ(dump["prefs"]["MUSIC_VOLUME"], 80);
    EXPECT_EQ(dump["prefs"]["SOUND_FX_VOLUME"], 50) << "a tap at the middle of the track";
    dump = run("frames 2\ntap SettingsButton\nframes 2\n");
    EXPECT_EQ(text(dump, "lbl_MusicVolume"), "80 %");
    EXPECT_EQ(text(dump, "lbl_SoundFxVolume"), "50 %");
    EXPECT_EQ(dump["prefs"]["MUSIC_VOLUME"], 80);
}

// Records and its tabs store nothing: a first start that goes through them
// stores the same preferences as one that does not.
TEST(Records, GoingThroughThemStoresNothing) {
    const auto prefsAfter = [](const std::string& script) {
        ScratchDir data;
        ProgramPipes program(DRONE_APP, {"--headless", "--seed", "3", "--data-dir",
                                         (data.path() / "data").string(), "--script", "-"});
        program.write("frames 2\ntap PrivacyOkButton\nframes 2\n" + script + "dump\n");
        program.closeInput();
        const std::string line = program.readLine();
        EXPECT_EQ(program.wait(), 0) << program.errors();
        return json::parse(line)["prefs"];
    };
    const json untouched = prefsAfter("");
    const json visited = prefsAfter(
        "tap RecordsButton\nframes 2\ntap DailyTab\nframes 1\n"
        "tap StatsTab\nframes 1\nkey back\nframes 1\nkey back\nframes 2\n");
    EXPECT_FALSE(untouched.empty());
    EXPECT_EQ(visited, untouched);
}

INSTANTIATE_TEST_SUITE_P(Players, PlayWith,
                         ::testing::Values(Controls{"Keyboard", "key enter", "key tab", "key shift+tab",
                                                    "key back", "key left", "key right"},
                                           Controls{"Controller", "pad a", "pad down", "pad up", "pad back",
                                                    "pad left", "pad right"}),
                         [](const ::testing::TestParamInfo<Controls>& info) { return info.param.name; });
}  // namespace
