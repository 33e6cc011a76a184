/*
 * Checks the effect player and the music player through a headless audio backend that reports
 * which clips sound, at what volume and since when. Each test builds both players anew with short
 * generated tones, asks them to play, steps the clock and compares the names or volumes heard. The
 * stored settings are shared by all tests of the program, so the fixture switches effects and
 * music on before each test, and a test that changes the volumes puts them back. The players read
 * those settings when they play, which is how a switch or a percentage takes effect.
 */
#include <gtest/gtest.h>

#include "audio/Loop_BG_Sound_Manager.h"
#include "audio/SoundManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/system/DataPaths.h"
#include "storage/Settings.h"
#include "tests/support/ClipFiles.h"

namespace {
using Clips = std::vector<std::string>;

// The settings of this test program live in a scratch data folder of their own.
class ScratchDataDir : public ::testing::Environment {
public:
    // Runs before the first test, so the settings are first read and written in the scratch folder
    // and not in the player's own data.
    void SetUp() override { DataPaths::overrideDataDir(files.dir()); }
    void TearDown() override { DataPaths::clearOverride(); }
    ClipFiles files{"settings"};
};
// Registered while the program's globals are initialised, before the tests start. GoogleTest takes
// ownership of the object and deletes it, which also removes the folder; the variable exists only
// to make the call.
const auto* const g_dataDir = ::testing::AddGlobalTestEnvironment(new ScratchDataDir);

// An effect player with the four effects, fillers up to clip 8 and a two-clip series from
// 9 on, and a music player with a menu and a game track, as the scenes wire them.
class Players : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the players and their sources are created, so that what they play
        // arrives in this test's backend.
        AudioOutput::install(&audio);
        Settings::get().isSoundFX(true);
        Settings::get().isMusicOn(true);
        GameObject* effects = GameObject::Create("SoundManager");
        sounds = effects->AddComponent<SoundManager>();
        sounds->sourceList = {GameObject::Create("ActionSource", effects)->AddComponent<AudioSource>()};
        // A clip's place in this list is the number the player looks it up by: "pin" is 3, "bam1"
        // is 9 and "bam2" is 10. Adding a name in front of the series would shift it.
        for (const char* name :
             {"tap", "correct", "incorrect", "pin", "f4", "f5", "f6", "f7", "f8", "bam1", "bam2"})
            sounds->clipList.push_back(files.tone(name, 0.3f));

        GameObject* music = GameObject::Create("LoopBGSoundManager");
        loop = music->AddComponent<Loop_BG_Sound_Manager>();
        loop->sourceList = {music->AddComponent<AudioSource>(), music->AddComponent<AudioSource>()};
        loop->clipList = {files.tone("menu", 4.0f), files.tone("game", 4.0f)};
        loop->isLoopSpundPlay = true;
    }
    // The tests compare the whole list, so its order counts too: clips appear in the order in
    // which they were started.
    Clips heard() const {
        Clips clips;
        for (const auto& s : audio.audibleNow()) clips.push_back(s.clip);
        return clips;
    }

    // Named after the running test, so its folder differs from those of the other tests and of the
    // settings.
    ClipFiles files{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    // Declared before the stepper and so destroyed after it: the backend outlives the engine and
    // the sources that play through it.
    HeadlessAudioBackend audio;
    HeadlessStepper stepper;
    SoundManager* sounds = nullptr;
    Loop_BG_Sound_Manager* loop = nullptr;
};

TEST_F(Players, TheSwitchesSilenceWhatTheyGovern) {
    struct Case {
        bool soundFX, musicOn, masterSwitch;
        Clips expected;
    };
    // Music needs both its setting and the master switch, as the third and fourth rows show by
    // turning off one at a time. The master switch leaves the effects alone, which ask only their
    // own setting.
    const Case cases[] = {
        {true, true, true, {"correct", "menu", "bam1"}},
        {false, true, true, {"menu", "bam1"}},  // the series does not ask the switch
        {true, false, true, {"correct", "bam1"}},
        {true, true, false, {"correct", "bam1"}},
        {false, false, false, {"bam1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "effects " << c.soundFX << ", music " << c.musicOn << ", master " << c.masterSwitch);
        Settings::get().isSoundFX(c.soundFX);
        Settings::get().isMusicOn(c.musicOn);
        loop->isLoopSpundPlay = c.masterSwitch;
        // PlayBamSeries() advances the index, so without this the second round would play "bam2"
        // and the third would run past the list.
        sounds->index = 9;
        sounds->PlayAudio(SoundManager::CORRECT_SOUND);
        loop->PlayAudio(Loop_BG_Sound_Manager::BG_SOUND);
        sounds->PlayBamSeries();
        EXPECT_EQ(heard(), c.expected);
        // Lets the 0.3 s effects run out. The music loops and would sound into the next round, so
        // it has to be stopped.
        stepper.runSeconds(0.4);
        loop->StopAudio();
        sounds->sourceList[0]->Stop();
    }
}

TEST_F(Players, EffectsOverlapAndLeaveTheSourcesClipAlone) {
    sounds->PlayAudio(SoundManager::PIN_DROP_SOUND);
    stepper.runFrames(3);
    sounds->PlayAudio(SoundManager::INCORRECT_SOUND);
    EXPECT_EQ(heard(), (Clips{"pin", "incorrect"}));
    EXPECT_FALSE(sounds->sourceList[0]->clip) << "one-shots leave the source's clip unset";

    Settings::get().isSoundFX(false);
    sounds->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    EXPECT_EQ(heard(), (Clips{"pin", "incorrect"})) << "what already sounds plays to its end";
    stepper.runSeconds(0.35);
    EXPECT_TRUE(heard().empty());
}

// The numbers 5 and 9 are valid places in the list of eleven clips. They still play nothing, so
// what counts is the set of named effects and not the length of the list.
TEST_F(Players, ValuesOutsideTheListsDoNothing) {
    for (int id : {-1, 5, 9, 1000}) sounds->PlayAudio(static_cast<SoundManager::PLAY_LIST>(id));
    sounds->StopAudio(SoundManager::BOTTON_TAP_SOUND);
    loop->PlayAudio(static_cast<Loop_BG_Sound_Manager::PLAY_LIST>(2));
    EXPECT_TRUE(audio.entries().empty());
}

TEST_F(Players, AnIndexBeyondItsListFailsAndPlaysNothing) {
    // Leaves places 0 to 2, so "pin" at 3 is the first one missing.
    sounds->clipList.resize(3);
    EXPECT_THROW(sounds->PlayAudio(SoundManager::PIN_DROP_SOUND), std::out_of_range);
    sounds->ACTION_SOURCE = 1;
    EXPECT_THROW(sounds->PlayAudio(SoundManager::BOTTON_TAP_SOUND), std::out_of_range);
    EXPECT_THROW(sounds->seVolue(0.5f), std::out_of_range);

    // Put back to the one existing source, so that the next failure comes from the clip index
    // alone.
    sounds->ACTION_SOURCE = 0;
    sounds->index = 3;
    EXPECT_THROW(sounds->PlayBamSeries(), std::out_of_range);
    // The index is advanced before the clip is looked up: it goes from 3 to 4 although place 3
    // does not exist. A repeated call therefore tries the next place and not the same one.
    EXPECT_EQ(sounds->index, 4) << "the failed lookup used up its index";

    loop->clipList.resize(1);
    EXPECT_THROW(loop->PlayAudio(Loop_BG_Sound_Manager::IN_GAME_BG), std::out_of_range);
    loop->BG_SOURCE = 2;
    EXPECT_THROW(loop->StopAudio(), std::out_of_range);
    EXPECT_TRUE(audio.entries().empty());
}

// The index is not set here, so this also fixes where the series starts: two calls from 9 play
// "bam1" and "bam2" and leave 11.
TEST_F(Players, TheSeriesAdvancesAndPlaysEachClipOnce) {
    sounds->PlayBamSeries();
    stepper.runSeconds(0.35);
    sounds->PlayBamSeries();
    EXPECT_EQ(heard(), (Clips{"bam2"}));
    EXPECT_EQ(sounds->index, 11);
    EXPECT_FALSE(sounds->sourceList[0]->loop);
    stepper.runSeconds(0.35);
    EXPECT_TRUE(heard().empty()) << "not looping";
}

TEST_F(Players, TheMusicLoopsAndRestartsWhenAskedAgain) {
    loop->PlayAudio(Loop_BG_Sound_Manager::IN_GAME_BG);
    EXPECT_EQ(heard(), (Clips{"game"}));
    // Unlike the one-shot effects, the music is set as the source's clip, so asking for another
    // track replaces the one that plays.
    EXPECT_EQ(loop->sourceList[0]->clip, loop->clipList[1]);
    loop->PlayAudio(Loop_BG_Sound_Manager::BG_SOUND);
    stepper.runSeconds(9);
    EXPECT_EQ(heard(), (Clips{"menu"})) << "looping past its four seconds";
    const double firstStart = audio.audibleNow()[0].startedAt;
    loop->PlayAudio(Loop_BG_Sound_Manager::BG_SOUND);
    ASSERT_EQ(audio.audibleNow().size(), 1u);
    EXPECT_GT(audio.audibleNow()[0].startedAt, firstStart) << "restarted from its beginning";
    loop->StopAudio();
    EXPECT_TRUE(heard().empty());
}

TEST_F(Players, VolumeReachesEverySourceOfTheMusicPlayer) {
    loop->PlayAudio(Loop_BG_Sound_Manager::BG_SOUND);
    loop->SetVolume(0.3f);
    for (const auto& source : loop->sourceList) EXPECT_EQ(source->volume(), 0.3f);
    EXPECT_FLOAT_EQ(audio.audibleNow()[0].volume, 0.3f);
    sounds->seVolue(0.5f);
    EXPECT_EQ(sounds->sourceList[0]->volume(), 0.5f);

    // A player without sources accepts a volume; the call only has to return without an exception.
    Loop_BG_Sound_Manager* empty = GameObject::Create("empty")->AddComponent<Loop_BG_Sound_Manager>();
    empty->SetVolume(0.7f);
}

TEST_F(Players, TheMusicOutlivesTheSceneAndTheEffectsDoNot) {
    SceneManager::Register("InGameScene", [] {});
    loop->PlayAudio(Loop_BG_Sound_Manager::BG_SOUND);
    sounds->PlayAudio(SoundManager::BOTTON_TAP_SOUND);
    // The two players' objects are treated differently by the load: the effect player is gone
    // afterwards, so its pointer must not be used from here on.
    SceneManager::LoadScene("InGameScene");
    EXPECT_EQ(GameObject::Find("LoopBGSoundManager"), &loop->gameObject());
    EXPECT_EQ(GameObject::Find("SoundManager"), nullptr);
    EXPECT_EQ(heard(), (Clips{"menu"})) << "the effect source went with its scene";
}
}  // namespace

namespace {
// The player's volumes are the ceiling of the game's: the music's ducked or menu volume and
// the effects' volume play at their share of it, a change reaches a loop that plays, and
// 0 % is silence that the next raise undoes.
TEST_F(Players, ThePlayersVolumesAreTheCeilingOfTheGamesOwn) {
    struct Case {
        int musicPercent, effectsPercent;
        float gameMusicVolume, gameEffectsVolume;
    };
    // In the second row the music plays at 0.3 * 50 / 100 = 0.15 and the effect at 1. The fourth
    // row has both at 0 %, yet both clips must still be listed as sounding, at volume 0.
    const Case cases[] = {
        {100, 100, 0.7f, 1}, {50, 100, 0.3f, 1}, {100, 40, 0.7f, 0.5f}, {0, 0, 0.3f, 1}, {25, 80, 1, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "music " << c.musicPercent << " %, effects " << c.effectsPercent << " %, the game's "
                     << c.gameMusicVolume << " and " << c.gameEffectsVolume);
        Settings::get().iMusicVolume(c.musicPercent);
        Settings::get().iSoundFXVolume(c.effectsPercent);
        loop->SetVolume(c.gameMusicVolume);
        loop->PlayAudio(Loop_BG_Sound_Manager::BG_SOUND);
        sounds->seVolue(c.gameEffectsVolume);
        sounds->PlayAudio(SoundManager::CORRECT_SOUND);
        // The music was started first, so it is entry 0 and the effect entry 1.
        const auto sounding = audio.audibleNow();
        ASSERT_EQ(sounding.size(), 2u);
        EXPECT_FLOAT_EQ(sounding[0].volume, c.gameMusicVolume * c.musicPercent / 100);
        EXPECT_FLOAT_EQ(sounding[1].volume, c.gameEffectsVolume * c.effectsPercent / 100);

        // The player moves the music's slider while the loop plays, then the game fades it.
        Settings::get().iMusicVolume(60);
        // Writing the setting only stores it; this call brings it to the playing loop and keeps
        // the game's own volume. In the second row that gives 0.3 * 0.6 = 0.18, and the fade to
        // 0.5 below then gives 0.5 * 0.6 = 0.3.
        loop->ApplyPlayerVolume();
        EXPECT_FLOAT_EQ(audio.audibleNow()[0].volume, c.gameMusicVolume * 0.6f);
        loop->SetVolume(0.5f);
        EXPECT_FLOAT_EQ(audio.audibleNow()[0].volume, 0.3f);
        loop->StopAudio();
        sounds->sourceList[0]->Stop();
    }
    // SetUp() resets the two switches but not the volumes, and other tests expect the game's
    // volumes unscaled.
    Settings::get().iMusicVolume(Settings::kFullVolume);
    Settings::get().iSoundFXVolume(Settings::kFullVolume);
}
}  // namespace
