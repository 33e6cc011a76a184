/*
 * Checks which settings are stored, when they are stored and what a launch makes of the stored
 * values. Most tests seed a preference file in the parent or fill it in a first child, then start
 * another child, where Settings::get() loads it afresh. Results come back as one text, compared
 * whole. Two views of the data are kept apart: the getters of the live object, and a new
 * PreferenceStore opened on the directory, which shows what reached the disk. The last test covers
 * the saturating arithmetic on its own.
 */
#include "storage/Constants.h"
#include "storage/Settings.h"

#include <gtest/gtest.h>

#include "platform/prefs/PreferenceStore.h"
#include "platform/system/DataPaths.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/ScratchDir.h"
#include "storage/SaturatingCount.h"
#include "tests/support/ChildProcess.h"

namespace {
// Every property of the settings, as "name=value" pairs.
std::string properties(const Settings& s) {
    std::string text;
    // Taking an int makes booleans print as 0 or 1. The order of the calls below is part of the
    // expected text.
    const auto add = [&](const char* name, int value) {
        text += std::string(name) + "=" + std::to_string(value) + " ";
    };
    add("isShowPrivacyPopup", s.isShowPrivacyPopup());
    add("iNumRow", s.iNumRow());
    add("iNumCol", s.iNumCol());
    add("isFindBingo", s.isFindBingo());
    add("iMaxDiffiLevel", s.iMaxDiffiLevel());
    add("iBestScore", s.iBestScore());
    add("iCurrentScore", s.iCurrentScore());
    add("iCoin", s.iCoin());
    add("iGamePlayType", s.iGamePlayType());
    add("isDisplayGamePlayType", s.isDisplayGamePlayType());
    add("isMusicOn", s.isMusicOn());
    add("isSoundFX", s.isSoundFX());
    add("isRePlayActive", s.isRePlayActive());
    add("iStartTimer", s.iStartTimer());
    add("worldId", s.worldId());
    add("isPlayNewBgSound", s.isPlayNewBgSound());
    add("iBingoCount", s.iBingoCount());
    add("iPrevBingoCount", s.iPrevBingoCount());
    add("iCurrBingoCount", s.iCurrBingoCount());
    add("isRatedApp", s.isRatedApp());
    // The two advertisement counters are public fields, not getter and setter pairs, and start at
    // 0 in each launch.
    add("iShowStatrUpIntAdCount", s.iShowStatrUpIntAdCount);
    add("iShowGameOverIntAdCount", s.iShowGameOverIntAdCount);
    return text;
}

// What the preference file holds now, read as a new launch would.
PreferenceStore committed() {
    // Opens a new store instead of using the shared one, so a value that was changed in memory but
    // not saved does not show up.
    return PreferenceStore(DataPaths::dataDir());
}

class SettingsTest : public ::testing::Test {
protected:
    // Stores integers in the preference file before the launch under test.
    void seed(const std::vector<std::pair<std::string, int>>& values) {
        // Runs in the test's own process, where the data directory is not overridden, so the
        // directory is passed explicitly. Without the Save the child would find nothing on disk.
        PreferenceStore prefs(dir.path());
        for (const auto& [key, value] : values) prefs.SetInt(key, value);
        prefs.Save();
    }
    std::string launch(const std::function<std::string()>& body) {
        return ChildProcess::Run(dir.path(), body);
    }

    // One directory per test: launches in the same test see each other's files, and tests do not.
    ScratchDir dir;
};
}  // namespace

// Reading a default is not the same as storing it: iBestScore reads 0 here, yet no BEST_SCORE key
// is among those written.
TEST_F(SettingsTest, FreshInstallGetsTheDefaultsAndStoresExactlyTheFifteenKeysInOrder) {
    EXPECT_EQ(launch([] { return properties(Settings::get()); }),
              "isShowPrivacyPopup=0 iNumRow=5 iNumCol=5 isFindBingo=0 iMaxDiffiLevel=3 iBestScore=0 "
              "iCurrentScore=0 iCoin=100 iGamePlayType=1 isDisplayGamePlayType=0 isMusicOn=1 isSoundFX=1 "
              "isRePlayActive=0 iStartTimer=0 worldId=1 isPlayNewBgSound=0 iBingoCount=0 iPrevBingoCount=1 "
              "iCurrBingoCount=1 isRatedApp=0 iShowStatrUpIntAdCount=0 iShowGameOverIntAdCount=0 ");
    // The index lists the keys in the order of their first write: the order of the steps.
    EXPECT_EQ(
        launch([] {
            // This is the second launch on the directory. Start-up finds its values already stored
            // and writes nothing, so the index still shows the order in which the first launch
            // wrote them.
            Settings::get();
            std::string keys;
            // Keys come back sorted by character code, where '_' follows the capital letters:
            // CURRENT_... stands before CURR_..., and __KEYS is last. The index does not list
            // itself.
            for (const auto& key : committed().Keys()) keys += key + " ";
            return keys + "| " + committed().GetString("__KEYS");
        }),
        "COINS_COUNT CURRENT_GAME_DIFFICULTY CURRENT_LEVEL_ID CURRENT_WORLD_ID CURRENT_WORLD_INDEDX_ID "
        "CURR_BINGO_COUNT GAME_TYPE IS_CHANGE_BG_SOUND IS_MUSIC IS_RATED_APP IS_SOUND_FX MAX_DIFFI_LEVEL "
        "NUM_COL NUM_ROW PREV_BINGO_COUNT __KEYS | "
        "IS_MUSIC:int,IS_SOUND_FX:int,IS_CHANGE_BG_SOUND:int,IS_RATED_APP:int,NUM_ROW:int,NUM_COL:int,"
        "GAME_TYPE:int,PREV_BINGO_COUNT:int,CURR_BINGO_COUNT:int,MAX_DIFFI_LEVEL:int,"
        "CURRENT_WORLD_INDEDX_ID:int,CURRENT_WORLD_ID:int,CURRENT_GAME_DIFFICULTY:int,CURRENT_LEVEL_ID:int,"
        "COINS_COUNT:int");
}

// A key of the game's own beyond the start-up ones is stored only once it changes: a fresh
// install, and one that sets it to what it already reads, stores nothing of it; the next
// launch reads the changed value.
TEST_F(SettingsTest, AKeyOfTheGamesOwnIsStoredOnlyOnceItChanges) {
    struct Case {
        const char* key;
        // Getter and setter share one name; the type of the member pointer picks the overload, so
        // the same expression can fill both fields of a case.
        std::int32_t (Settings::*get)() const;
        void (Settings::*set)(std::int32_t);
        std::int32_t changed;
        // The value first read, then whether the key is stored after setting that same value, then
        // after setting the changed one.
        const char* expected;
    };
    const Case cases[] = {
        {Constants::HINT_RUNS, &Settings::iHintRuns, &Settings::iHintRuns, 1, "0 not stored stored"},
        {Constants::MUSIC_VOLUME, &Settings::iMusicVolume, &Settings::iMusicVolume, 40,
         "100 not stored stored"},
        {Constants::SOUND_FX_VOLUME, &Settings::iSoundFXVolume, &Settings::iSoundFXVolume, 0,
         "100 not stored stored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A new directory for each case, so no key stored by an earlier case can be found here.
        ScratchDir fresh;
        EXPECT_EQ(ChildProcess::Run(fresh.path(),
                                    [&] {
                                        Settings& s = Settings::get();
                                        const std::int32_t first = (s.*c.get)();
                                        std::string seen = std::to_string(first);
                                        (s.*c.set)(first);
                                        // The file is checked right after the setter, with no Save
                                        // in between: a change has to be committed by the setter
                                        // itself.
                                        seen += committed().HasKey(c.key) ? " stored" : " not stored";
                                        (s.*c.set)(c.changed);
                                        seen += committed().HasKey(c.key) ? " stored" : " not stored";
                                        return seen;
                                    }),
                  c.expected);
        // A second process has no memory of the first, so the changed value can only come from the
        // file.
        EXPECT_EQ(ChildProcess::Run(fresh.path(), [&] { return std::to_string((Settings::get().*c.get)()); }),
                  std::to_string(c.changed));
    }
}

// A stored volume beyond 0 to 100 reads as the nearest end, and one stored as a text reads
// as full volume, with the log line of every setting of another type.
TEST_F(SettingsTest, AStrayStoredVolumeReadsWithinItsRange) {
    // One value on each side of the range: 250 reads as 100 and -3 as 0.
    seed({{Constants::MUSIC_VOLUME, 250}, {Constants::SOUND_FX_VOLUME, -3}});
    EXPECT_EQ(launch([] {
                  return std::to_string(Settings::get().iMusicVolume()) + " " +
                         std::to_string(Settings::get().iSoundFXVolume());
              }),
              "100 0");
    {
        PreferenceStore prefs(dir.path());
        // Replaces the number stored under the same key, so the key now has another type.
        prefs.SetString(Constants::MUSIC_VOLUME, "loud");
        prefs.Save();
    }
    EXPECT_EQ(
        launch([] {
            // Has to exist before the settings are first read, or the line logged on that read
            // would be missed.
            PlatformLog::Capture log;
            std::string text = std::to_string(Settings::get().iMusicVolume());
            for (const auto& line : log.lines(PlatformLog::Level::Error)) text += " | " + line;
            return text;
        }),
        "100 | the stored setting MUSIC_VOLUME holds a text instead of a whole number; it starts from its "
        "default");
}

// Three kinds of setting take part. Coins, music, best score and the privacy flag are kept;
// worldId reads 7 until the launch ends and then returns to 1; the advertisement counter lives in
// memory only and returns to 0.
TEST_F(SettingsTest, StoredValuesSurviveTheNextLaunchExceptTheFixedOnes) {
    EXPECT_EQ(launch([] {
                  auto& s = Settings::get();
                  s.iCoin(0);
                  // Setting 0 first and then -20 shows that a negative balance is stored as given
                  // and not raised to 0.
                  s.iCoin(-20);
                  s.worldId(7);
                  s.isMusicOn(false);
                  s.iBestScore(812);
                  s.isShowPrivacyPopup(true);
                  s.iShowGameOverIntAdCount = 6;
                  return std::to_string(s.worldId()) + " " + std::to_string(s.iCoin());
              }),
              "7 -20");
    EXPECT_EQ(launch([] {
                  const auto& s = Settings::get();
                  return std::to_string(s.worldId()) + " " + std::to_string(s.iCoin()) + " " +
                         std::to_string(s.isMusicOn()) + " " + std::to_string(s.iBestScore()) + " " +
                         std::to_string(s.isShowPrivacyPopup()) + " " +
                         std::to_string(s.iShowGameOverIntAdCount);
              }),
              "1 -20 0 812 1 0");
}

// A stored 0 must be told apart from a missing key, which would give the default of 100.
TEST_F(SettingsTest, ZeroCoinsStayZero) {
    seed({{"COINS_COUNT", 0}});
    EXPECT_EQ(launch([] { return std::to_string(Settings::get().iCoin()); }), "0");
}

// A boolean key holding 2 reads false; the four loaded at start-up are rewritten as 0, the
// others keep their 2. The fixed keys go back to their constants whatever they held.
TEST_F(SettingsTest, StartUpNormalisesBooleansAndResetsTheFixedKeys) {
    // Values no default would produce, so a rewritten key can be told from an untouched one.
    // NUM_ROW is a plain setting and has to keep its 8.
    seed({{"IS_MUSIC", 2},
          {"IS_SOUND_FX", 2},
          {"IS_CHANGE_BG_SOUND", 2},
          {"IS_RATED_APP", 2},
          {"IS_FIND_BINGO", 2},
          {"IS_REPLAY_ACTIVE", 2},
          {"MAX_DIFFI_LEVEL", 9},
          {"CURRENT_WORLD_INDEDX_ID", 9},
          {"CURRENT_WORLD_ID", 9},
          {"CURRENT_GAME_DIFFICULTY", 9},
          {"CURRENT_LEVEL_ID", 9},
          {"NUM_ROW", 8}});
    EXPECT_EQ(launch([] {
                  const auto& s = Settings::get();
                  std::string text = std::to_string(s.isMusicOn()) + std::to_string(s.isFindBingo()) +
                                     std::to_string(s.isRePlayActive()) + " ";
                  // Read from the file, because a boolean getter turns 2 into false and would hide
                  // whether the key was rewritten. The expected digits split as 0000 for the
                  // start-up booleans, 22 for the other two, 3 and 1111 for the fixed keys, and 8
                  // for NUM_ROW.
                  for (const char* key :
                       {"IS_MUSIC", "IS_SOUND_FX", "IS_CHANGE_BG_SOUND", "IS_RATED_APP", "IS_FIND_BINGO",
                        "IS_REPLAY_ACTIVE", "MAX_DIFFI_LEVEL", "CURRENT_WORLD_INDEDX_ID", "CURRENT_WORLD_ID",
                        "CURRENT_GAME_DIFFICULTY", "CURRENT_LEVEL_ID", "NUM_ROW"})
                      text += std::to_string(committed().GetInt(key));
                  return text;
              }),
              "000 000022311118");
}

TEST_F(SettingsTest, LaterGetsReturnTheSameObjectAndWriteNothing) {
    EXPECT_EQ(launch([] {
                  Settings& first = Settings::get();
                  // Changes a field that is not stored: seeing 3 through the second reference
                  // shows that nothing was loaded again.
                  first.iShowStatrUpIntAdCount = 3;
                  // Taken after the first get, so the commit made by start-up is not counted in
                  // the difference.
                  const auto commits = PreferenceStore::shared().commits();
                  Settings& second = Settings::get();
                  return std::to_string(&first == &second) + " " +
                         std::to_string(second.iShowStatrUpIntAdCount) + " " +
                         std::to_string(PreferenceStore::shared().commits() - commits);
              }),
              "1 3 0");
}

// Start-up is one commit, and only of what differs: a second launch writes nothing.
TEST_F(SettingsTest, StartUpCommitsOnceAndOnlyWhatDiffers) {
    EXPECT_EQ(launch([] {
                  Settings::get();
                  return std::to_string(PreferenceStore::shared().commits());
              }),
              "1");
    EXPECT_EQ(launch([] {
                  Settings::get();
                  return std::to_string(PreferenceStore::shared().commits());
              }),
              "0");
    // Saved through a separate store in the parent, so this write is not in the child's count. The
    // 7 differs from the fixed 1, which costs the next start-up exactly one commit.
    seed({{"CURRENT_WORLD_ID", 7}});
    EXPECT_EQ(launch([] {
                  const auto& s = Settings::get();
                  return std::to_string(PreferenceStore::shared().commits()) + " " +
                         std::to_string(s.worldId());
              }),
              "1 1");
}

// A setting stored as another type than a whole number reads as its default, with a log
// line; the other settings keep their values.
TEST_F(SettingsTest, ASettingOfAnotherTypeBecomesItsDefaultWithALogLine) {
    {
        PreferenceStore prefs(dir.path());
        prefs.SetString("COINS_COUNT", "lots");
        // The fraction is not cut to 812: the setting falls back to its default of 0.
        prefs.SetFloat("BEST_SCORE", 812.5f);
        // The text "1" is not parsed as a number. The default is 1 as well, so only the log line
        // shows that the stored value was refused.
        prefs.SetString("IS_MUSIC", "1");
        prefs.SetInt("IS_SOUND_FX", 0);
        prefs.Save();
    }
    EXPECT_EQ(
        launch([] {
            PlatformLog::Capture log;
            const auto& s = Settings::get();
            std::string text = std::to_string(s.iCoin()) + " " + std::to_string(s.iBestScore()) + " " +
                               std::to_string(s.isMusicOn()) + " " + std::to_string(s.isSoundFX());
            // The lines are expected in key order, BEST_SCORE before COINS_COUNT before IS_MUSIC,
            // although start-up stores IS_MUSIC first.
            for (const auto& line : log.lines(PlatformLog::Level::Error)) text += " | " + line;
            return text;
        }),
        "100 0 1 0"
        " | the stored setting BEST_SCORE holds a fraction instead of a whole number; it starts from its "
        "default"
        " | the stored setting COINS_COUNT holds a text instead of a whole number; it starts from its default"
        " | the stored setting IS_MUSIC holds a text instead of a whole number; it starts from its default");
}

TEST(SaturatingCount, StopsAtTheLimitsInsteadOfWrapping) {
    // The minimum is written as -kMax - 1 because 2147483648 does not fit a 32-bit integer and so
    // cannot simply be negated.
    constexpr std::int32_t kMax = 2147483647, kMin = -kMax - 1;
    struct Sum {
        std::int32_t count, amount, result;
    };
    // Sums at, next to and beyond both limits. kMax + kMax would need 4294967294 and stops at
    // kMax, while kMax - 50 is in range and stays exact.
    const Sum sums[] = {{100, 1, 101},    {kMax - 1, 1, kMax}, {kMax, 1, kMax},       {kMax, kMax, kMax},
                        {kMin, -1, kMin}, {50, -50, 0},        {kMax, -50, kMax - 50}};
    for (const Sum& s : sums)
        EXPECT_EQ(SaturatingCount::Add(s.count, s.amount), s.result) << s.count << " + " << s.amount;
    struct Distance {
        double units;
        std::int32_t count;
    };
    // Fractions are dropped towards zero, so 0.9 and -0.9 both give 0. Beyond the 32-bit range a
    // plain cast is undefined in C++, so 3e9 and -3e9 have to give the limits instead.
    const Distance distances[] = {{0.9, 0}, {-0.9, 0}, {1234.7, 1234}, {3e9, kMax}, {-3e9, kMin}};
    for (const Distance& d : distances) EXPECT_EQ(SaturatingCount::Of(d.units), d.count) << d.units;
}
