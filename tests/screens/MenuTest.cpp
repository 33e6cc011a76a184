/*
 * Checks the menu by driving it with taps, keys and scene loads and then reading its fields, the
 * stored settings, the recorded audio, the ad log and the opened links. The tests on the Menu
 * fixture run in a headless engine that ScreensTest sets up anew for each, so a setting the menu
 * has to start with is written before the load. Checks can follow an action directly, since tap,
 * pressBack and load run a frame themselves. The notice's kill test does without the fixture and
 * starts the menu twice as a process, because it needs a real kill between the two.
 */
#include <gtest/gtest.h>

#include "ads/AdController.h"
#include "audio/GameClips.h"
#include "audio/Loop_BG_Sound_Manager.h"
#include "platform/core/SceneManager.h"
#include "platform/dialog/AlertDialog.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/system/Application.h"
#include "platform/system/DataPaths.h"
#include "platform/system/ScratchDir.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISprite.h"
#include "screens/DroneSplashScene.h"
#include "screens/ScreenActions.h"
#include "storage/Constants.h"
#include "storage/Settings.h"
#include "tests/screens/MenuLaunch.h"
#include "tests/screens/ScreensTest.h"

namespace {
using Kind = HeadlessAudioBackend::Kind;
using Lines = std::vector<std::string>;
using Screen = Ref<GameObject> DroneSplashScene::*;

// Adds a mark in the recorder's growing list of audio entries, so that a test can tell what an
// action caused from what came before. The mark starts at 0, so a first read without forgetAudio
// covers everything since the fixture was built.
class Menu : public ScreensTest {
public:
    // Looked up again on each call, because a scene load puts another menu in place and a kept
    // reference could outlive its own.
    DroneSplashScene& menu() { return find<DroneSplashScene>(); }
    bool shown(Screen screen) { return ScreenActions::IsShown(menu().*screen); }
    // The audio entries of one kind since the last call, as clip names (or volumes).
    std::vector<HeadlessAudioBackend::Entry> freshAudio(Kind kind) {
        // Reading leaves the mark where it is; forgetAudio moves it. Several kinds can therefore
        // be read from the same stretch, and a second read of one kind repeats its entries.
        std::vector<HeadlessAudioBackend::Entry> news;
        for (size_t i = audioSeen; i < audio.entries().size(); ++i)
            if (audio.entries()[i].kind == kind) news.push_back(audio.entries()[i]);
        return news;
    }
    void forgetAudio() { audioSeen = audio.entries().size(); }
    size_t audioSeen = 0;
};

TEST_F(Menu, ThePrivacyNoticeComesUpOnceAndCountsAsSeenWhenItComesUp) {
    // Undoes the fixture's default, which has the notice already seen.
    Settings::get().isShowPrivacyPopup(false);
    load("SplashScene");
    EXPECT_TRUE(shown(&DroneSplashScene::m_PrivacyContainer));
    // A second store opened on the data folder shows what was written there, not merely what
    // Settings holds in memory.
    EXPECT_EQ(PreferenceStore(DataPaths::dataDir()).GetInt("isShowPrivacyPopup"), 1)
        << "committed before OK is tapped";
    forgetAudio();
    tap(menu().m_PrivacyOkButton);
    EXPECT_FALSE(shown(&DroneSplashScene::m_PrivacyContainer));
    EXPECT_TRUE(freshAudio(Kind::PlayOneShot).empty()) << "OK plays no tap sound";

    load("SplashScene");
    EXPECT_FALSE(shown(&DroneSplashScene::m_PrivacyContainer));
    EXPECT_FALSE(shown(&DroneSplashScene::m_SeetingsScreen)) << "the menu starts with its settings closed";
}

TEST_F(Menu, TheBackKeyClosesTheTopmostScreenFirstAndThenAsksWhetherToQuit) {
    // The array's order is the order of closing: the back key must take the open screen with the
    // lowest index. The flags in Case::open use the same indices.
    const Screen order[] = {&DroneSplashScene::m_PrivacyContainer, &DroneSplashScene::m_SeetingsScreen,
                            &DroneSplashScene::m_RateUsScreen, &DroneSplashScene::m_MoreGameScreen};
    struct Case {
        const char* name;
        std::vector<bool> open;  // by the order above
    };
    const Case cases[] = {
        {"all four", {true, true, true, true}},
        {"settings and more games", {false, true, false, true}},
        {"rate us", {false, false, true, false}},
        {"none", {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load("SplashScene");
        // The screens are switched directly, which reaches combinations such as all four at once
        // without a path of taps to them.
        for (size_t i = 0; i < 4; ++i) (menu().*order[i])->SetActive(c.open[i]);
        std::vector<bool> open = c.open;
        for (size_t next = 0; next < 4; ++next) {
            // With settings and more games open, the presses fall at indices 1 and 3: the first
            // must leave {false, false, false, true}, the second nothing open. Screens that are
            // closed cost no press.
            if (!open[next]) continue;
            pressBack();
            open[next] = false;
            for (size_t i = 0; i < 4; ++i)
                EXPECT_EQ(shown(order[i]), open[i]) << "after closing screen " << next;
            EXPECT_FALSE(AlertDialog::current().showing());
        }
        pressBack();
        const auto& dialog = AlertDialog::current().showing();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->title, "Quit");
        EXPECT_EQ(dialog->message, "Do you want to quit the game?");
        EXPECT_EQ(dialog->positiveLabel, "Yes");
        EXPECT_EQ(dialog->negativeLabel, "No");
        // Answered here because the next case expects no dialog after its first closing press.
        AlertDialog::current().Tap("No");
    }
}

TEST_F(Menu, TheQuitDialogQuitsOnYesAndLeavesTheMenuAsItWasOnNo) {
    load("SplashScene");
    pressBack();
    AlertDialog::current().Tap("No");
    frames(1);
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_FALSE(AlertDialog::current().showing());
    EXPECT_EQ(SceneManager::activeSceneName(), "SplashScene");
    EXPECT_FALSE(shown(&DroneSplashScene::m_PrivacyContainer));

    // A second press proves that "No" left the back key working and did not use up the question.
    pressBack();
    ASSERT_TRUE(AlertDialog::current().showing()) << "asked again";
    AlertDialog::current().Tap("Yes");
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(Menu, MusicAndEffectSwitches) {
    // Both switches are set before the load, so the menu starts with them off and any music
    // started by the load would show up in the check below.
    Settings::get().isMusicOn(false);
    Settings::get().isSoundFX(false);
    load("SplashScene");
    EXPECT_TRUE(freshAudio(Kind::Play).empty()) << "music off: none plays";
    const auto volumes = freshAudio(Kind::Volume);
    ASSERT_FALSE(volumes.empty());
    EXPECT_FLOAT_EQ(volumes.back().volume, 0.7f) << "the volume is set all the same";

    tap(menu().m_SettingsButton);
    EXPECT_EQ(menu().m_lbl_MusicOnOff->text, "OFF");
    EXPECT_EQ(menu().m_lbl_SoundFxOnOff->text, "OFF");
    // Kept as the reference for a greyed label; later checks compare with it, so no colour value
    // is written into the test.
    const Color off = menu().m_lbl_MusicOnOff->color;
    // A switch that is off greys its volume too: the slider, and its percentage as its state.
    const auto volumeGreyed = [&](const UISlider& slider, const UILabel& percent) {
        // First requires the label and the slider to agree, then returns the slider's state, so
        // the caller's EXPECT covers both.
        EXPECT_EQ(percent.color == off, slider.greyed) << slider.gameObject().name();
        return slider.greyed;
    };
    EXPECT_TRUE(volumeGreyed(*menu().m_MusicVolumeSlider, *menu().m_lbl_MusicVolume));
    EXPECT_TRUE(volumeGreyed(*menu().m_FXVolumeSlider, *menu().m_lbl_SoundFxVolume));

    forgetAudio();
    tap(menu().m_MusicButton);
    EXPECT_FALSE(volumeGreyed(*menu().m_MusicVolumeSlider, *menu().m_lbl_MusicVolume)) << "music on";
    EXPECT_TRUE(volumeGreyed(*menu().m_FXVolumeSlider, *menu().m_lbl_SoundFxVolume));
    EXPECT_EQ(menu().m_lbl_MusicOnOff->text, "ON");
    EXPECT_NE(menu().m_lbl_MusicOnOff->color, off) << "ON and OFF differ in colour too";
    // Finds the sprite by the child's name. Without an "Icon" child a default Color comes back, so
    // two buttons both lacking one would compare equal and fail the check below.
    const auto icon = [](GameObject& button) {
        for (size_t i = 0; i < button.childCount(); ++i)
            if (button.child(i)->name() == "Icon") return button.child(i)->GetComponent<UISprite>()->color;
        return Color{};
    };
    EXPECT_NE(icon(*menu().m_MusicButton), icon(*menu().m_FXButton))
        << "the switch that is off has its icon greyed";
    // The mark was set just before the music button was tapped, so this is what that tap started:
    // the music clip once, looping.
    const auto played = freshAudio(Kind::Play);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, GameClips::kMusic);
    EXPECT_TRUE(played[0].loop);
    tap(menu().m_MusicButton);
    EXPECT_FALSE(Settings::get().isMusicOn());
    EXPECT_TRUE(volumeGreyed(*menu().m_MusicVolumeSlider, *menu().m_lbl_MusicVolume)) << "music off again";
    // The mark has not moved since before the switch went on, so the count spans both taps: going
    // on must stop nothing and going off must stop one clip.
    EXPECT_EQ(freshAudio(Kind::Stop).size(), 1u);

    // The tap sound comes before the switch flips: turning effects on is silent, off is heard.
    tap(menu().m_FXButton);
    EXPECT_TRUE(Settings::get().isSoundFX());
    EXPECT_EQ(menu().m_lbl_SoundFxOnOff->text, "ON");
    EXPECT_FALSE(volumeGreyed(*menu().m_FXVolumeSlider, *menu().m_lbl_SoundFxVolume)) << "effects on";
    // Drops everything up to here, so that the single tap sound counted below belongs to switching
    // the effects off.
    forgetAudio();
    tap(menu().m_FXButton);
    EXPECT_FALSE(Settings::get().isSoundFX());
    EXPECT_EQ(menu().m_lbl_SoundFxOnOff->text, "OFF");
    const auto taps = freshAudio(Kind::PlayOneShot);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].clip, GameClips::kButtonTap);
}

TEST_F(Menu, TheLinksOpenTheStorePagesAndTheRateUsScreenComesFromTheSettings) {
    load("SplashScene");
    // Remembers the length of the list, so that links opened before this point stay out of the
    // comparison.
    const size_t before = Application::openedUrls().size();
    tap(menu().m_MoreButton);
    // Nothing in the menu opens the more-games screen; a scene may start with it open.
    menu().m_MoreGameScreen->SetActive(true);
    tap(menu().m_CorvaleButton);
    tap(menu().m_PellinorButton);
    tap(menu().m_MoreAppBackButton);
    EXPECT_FALSE(shown(&DroneSplashScene::m_MoreGameScreen));

    tap(menu().m_SettingsButton);
    tap(menu().m_RateUsButton);
    EXPECT_FALSE(shown(&DroneSplashScene::m_SeetingsScreen));
    EXPECT_TRUE(shown(&DroneSplashScene::m_RateUsScreen));
    tap(menu().m_RateMeButton);
    EXPECT_FALSE(shown(&DroneSplashScene::m_RateUsScreen));

    const Lines opened(Application::openedUrls().begin() + static_cast<long>(before),
                       Application::openedUrls().end());
    // An exact match in tap order: seven taps come before it and four of them open a page. The
    // back, settings and rate-us buttons must add none.
    EXPECT_EQ(opened, (Lines{Constants::MORE_APP_URL, Constants::CORVALE_APP_URL, Constants::PELLINOR_APP_URL,
                             Constants::RATE_US_URL}));
    EXPECT_FALSE(Settings::get().isRatedApp()) << "rating changes no setting";

    tap(menu().m_SettingsButton);
    tap(menu().m_SettingBackButton);
    EXPECT_FALSE(shown(&DroneSplashScene::m_SeetingsScreen));
    tap(menu().m_SettingsButton);
    tap(menu().m_RateUsButton);
    tap(menu().m_RateusBackButton);
    EXPECT_FALSE(shown(&DroneSplashScene::m_RateUsScreen));
    EXPECT_TRUE(shown(&DroneSplashScene::m_SeetingsScreen)) << "\"Later\" goes back to the settings";
}

TEST_F(Menu, OnlyTheThirdStartOfTheMenuAsksForTheStartUpInterstitial) {
    load("SplashScene");
    adsReady();
    Lines asked;
    // The load above was start 1, made before the ads were ready, so the loop counts on from 2.
    // The fixture has set the start-up counter to 0, which makes start 3 the expected one.
    for (int start = 2; start <= 5; ++start) {
        load("InGameScene");
        // Throws away what was logged on the way through the game, so that the lines read next
        // come from this start of the menu.
        freshAdLines();
        load("SplashScene");
        frames(1);  // a shown ad opens in the frame after
        for (const std::string& line : freshAdLines())
            if (line.rfind("IsInterstitialAdLoad", 0) == 0 || line == "ShowInterstitialAd")
                asked.push_back(std::to_string(start) + ": " + line);
        if (ads.showing()) {
            EXPECT_EQ(start, 3);
            EXPECT_EQ(ads.showing()->format, AdFormat::Interstitial);
            // Closed at once, so that the ad is not still showing when the next start is checked.
            ads.CloseAd();
        }
    }
    // The start number in front of each line makes a request at start 2, 4 or 5 show up as an
    // extra entry and fail the match.
    EXPECT_EQ(asked, (Lines{"3: IsInterstitialAdLoad : YES", "3: ShowInterstitialAd"}));
}

TEST_F(Menu, ThePersistentObjectsSurviveTwoRoundTripsWithoutSecondCopies) {
    load("SplashScene");
    adsReady();
    const char* names[] = {"GameManager", "AdsAndroidManager", "LoopBGSoundManager"};
    // The addresses are kept for identity: an object destroyed and rebuilt under the same name
    // would pass the count of one, but is meant to be caught by the pointer comparison.
    std::vector<GameObject*> first;
    for (const char* name : names) {
        ASSERT_EQ(topLevel(name).size(), 1u) << name;
        first.push_back(topLevel(name)[0]);
    }
    const auto rewarded = AdController::Instance->rewardedAd;
    for (int trip = 1; trip <= 2; ++trip) {
        // One trip is the game and then the menu again, so the objects are checked after four
        // loads, twice in the scene that first brought them up.
        for (const char* scene : {"InGameScene", "SplashScene"}) {
            load(scene);
            for (size_t i = 0; i < 3; ++i) {
                const auto now = topLevel(names[i]);
                ASSERT_EQ(now.size(), 1u) << names[i] << " in " << scene << ", trip " << trip;
                EXPECT_EQ(now[0], first[i]) << names[i];
            }
        }
    }
    // Index 1 is "AdsAndroidManager": the shared instance must still be the component on that
    // first object.
    EXPECT_EQ(AdController::Instance.get(), first[1]->GetComponent<AdController>());
    EXPECT_EQ(AdController::Instance->rewardedAd, rewarded);
    EXPECT_TRUE(AdController::Instance->isRewardedAdLoad()) << "the loaded ads are kept";
}

TEST_F(Menu, SendingTheAppToTheBackgroundAndBackChangesNoSetting) {
    load("SplashScene");
    const PreferenceStore& prefs = PreferenceStore::shared();
    const std::string before = prefs.ToJson();
    // The commit count also catches a write that stores the same values again, which the JSON
    // comparison alone would miss.
    const auto commits = prefs.commits();
    stepper.engine().RaiseApplicationPause(true);
    stepper.engine().RaiseApplicationPause(false);
    stepper.engine().RaiseApplicationQuit();
    frames(1);
    EXPECT_EQ(prefs.ToJson(), before);
    EXPECT_EQ(prefs.commits(), commits);
}
}  // namespace

namespace {
TEST(PrivacyNotice, AKillBeforeOKDoesNotBringItBack) {
    // Both launches share this empty folder, so what the first stored before its kill is all the
    // second can know of it.
    ScratchDir fresh;
    const MenuLaunch::Result first = MenuLaunch::Start("kill", fresh.path());
    EXPECT_EQ(first.output, "shown") << "a fresh install shows it";
    EXPECT_TRUE(first.killed);
    // Run acts on "kill" alone; with any other mode, such as this one, it ends normally and
    // returns 0.
    const MenuLaunch::Result second = MenuLaunch::Start("report", fresh.path());
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.output, "hidden");
}
}  // namespace

TEST_F(Menu, TheMenuShowsTheBestScoreAndTheCoinsAndItsQuitButtonAsksAsTheBackKeyDoes) {
    // Set before the load, so that the menu comes up with these values.
    Settings::get().iBestScore(1200);
    Settings::get().iCoin(35);
    load("SplashScene");
    EXPECT_EQ(menu().m_lbl_BestScore->text, "BEST 1200");
    EXPECT_EQ(menu().m_lbl_CoinCount->text, "35");

    forgetAudio();
    tap(menu().m_QuitButton);
    frames(1);
    const auto& shown = AlertDialog::current().showing();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->title, "Quit");
    EXPECT_EQ(shown->message, "Do you want to quit the game?");
    EXPECT_EQ(freshAudio(Kind::PlayOneShot).size(), 1u) << "the button's tap sound";
    AlertDialog::current().Tap("Yes");
    EXPECT_TRUE(Application::quitRequested());
    // Application keeps the request outside the fixture, so it is withdrawn here.
    Application::clearQuitRequest();
}

// The sliders under the switches: a fresh store has no volume and plays at full; the keys
// step the focused slider, a press and a drag move the other, each change is stored at once
// and is the ceiling of what the music and the effects play at, in the menu and in a run
// whose hop ducks the music.
TEST_F(Menu, TheVolumeSlidersAreStoredOnceMovedAndCapWhatPlays) {
    // Opens a new store on each call to read what has reached the data folder. "none" keeps a
    // missing key apart from a stored 0.
    const auto stored = [](const char* key) {
        const PreferenceStore prefs(DataPaths::dataDir());
        return prefs.HasKey(key) ? std::to_string(prefs.GetInt(key)) : std::string("none");
    };
    load("SplashScene");
    tap(menu().m_SettingsButton);
    EXPECT_EQ(menu().m_lbl_MusicVolume->text, "100 %");
    EXPECT_EQ(menu().m_lbl_SoundFxVolume->text, "100 %");
    EXPECT_EQ(stored(Constants::MUSIC_VOLUME), "none");
    EXPECT_EQ(stored(Constants::SOUND_FX_VOLUME), "none");
    EXPECT_FLOAT_EQ(audio.audibleNow().at(0).volume, 0.7f) << "the menu's own music volume";

    // The first key shows the focus ring after the tap; the next reaches the slider.
    for (KeyCode key : {KeyCode::DownArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::LeftArrow,
                        KeyCode::LeftArrow, KeyCode::LeftArrow}) {
        stepper.pressKey(key);
        frames(1);
    }
    // The four left keys step by 10 each: 100, 90, 80, 70, 60. The music then plays at 0.7 * 0.6 =
    // 0.42.
    EXPECT_EQ(menu().m_lbl_MusicVolume->text, "60 %");
    EXPECT_EQ(stored(Constants::MUSIC_VOLUME), "60");
    EXPECT_EQ(stored(Constants::SOUND_FX_VOLUME), "none") << "only what was moved is stored";
    EXPECT_FLOAT_EQ(audio.audibleNow().at(0).volume, 0.7f * 0.6f);

    // A press a quarter along the effects' track, then a drag to its far end and beyond.
    const UIDrawList& shown = UIRoot::Collect();
    GameObject& fx = menu().m_FXVolumeSlider->gameObject();
    const Vector2 centre = *shown.CentreOf(fx);
    // The thumb's centre travels the width less one thumb, so positions are measured on that
    // length. The middle is 50 %, and a quarter of the track to the left of it gives 50 - 25 = 25
    // %.
    const float track =
        static_cast<float>(menu().m_FXVolumeSlider->width - menu().m_FXVolumeSlider->thumbSize);
    forgetAudio();
    stepper.tap({centre.x - track / 4, centre.y});
    frames(1);
    EXPECT_EQ(stored(Constants::SOUND_FX_VOLUME), "25");
    EXPECT_EQ(menu().m_lbl_SoundFxVolume->text, "25 %");
    const auto taps = freshAudio(Kind::PlayOneShot);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].clip, GameClips::kButtonTap);
    EXPECT_FLOAT_EQ(taps[0].volume, 0.25f) << "the tap sounds at the new volume";
    // This lies half a track beyond the right end and 80 off in height: the value must stop at 100
    // and the slider must keep following the pointer.
    stepper.drag({centre.x + track, centre.y + 80});
    frames(1);
    EXPECT_EQ(stored(Constants::SOUND_FX_VOLUME), "100");
    // A tenth of the track left of the middle: 50 - 10 = 40 %.
    stepper.drag({centre.x - track / 10, centre.y});
    frames(1);
    EXPECT_EQ(stored(Constants::SOUND_FX_VOLUME), "40");

    // In a run: the hop's sound under the effects' ceiling, the ducked music under the music's.
    load("InGameScene");
    forgetAudio();
    stepper.pressKey(KeyCode::LeftArrow);
    frames(1);
    const auto hop = freshAudio(Kind::PlayOneShot);
    ASSERT_EQ(hop.size(), 1u);
    // The 40 % left by the last drag is still the ceiling after the change of scene.
    EXPECT_FLOAT_EQ(hop[0].volume, 0.4f);
    const auto ducked = freshAudio(Kind::Volume);
    ASSERT_FALSE(ducked.empty());
    // The last volume set counts: the ducked level 0.3 under the music's 60 % gives 0.18.
    EXPECT_FLOAT_EQ(ducked.back().volume, 0.3f * 0.6f);
}
