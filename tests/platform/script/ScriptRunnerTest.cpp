/*
 * Runs whole scripts inside the test process against a small menu scene and checks the returned
 * status, the error text and the JSON dumps. The fixture redirects the data directory, builds a
 * ScriptRunner that writes to two string streams and loads the menu; run() feeds it a script,
 * dumps() parses what came out and logTexts() picks the log lines from one dump. The runner keeps
 * its engine between calls of run(), so frames, open dialogs and loaded ads carry over within a
 * test. Output gathers in the streams until a test clears them, and two tests call TearDown and
 * SetUp themselves to start over.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/ads/RewardedAd.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/SceneManager.h"
#include "platform/dialog/AlertDialog.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/script/ScriptRunner.h"
#include "platform/system/Application.h"
#include "platform/system/DataPaths.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/ScratchDir.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UIColorRect.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "tests/support/ClipFiles.h"

using nlohmann::json;

namespace {
// The keys of the scene: left and right write a line, back throws.
struct KeyWatcher : Component {
    void Update() override {
        if (Input::GetKeyDown(KeyCode::LeftArrow)) PlatformLog::Info("left");
        if (Input::GetKeyDown(KeyCode::RightArrow)) PlatformLog::Info("right");
        if (Input::GetKeyDown(KeyCode::Escape)) throw std::runtime_error("back broke");
    }
    // Leaves a mark in the preferences, which a test can still read after the game has quit.
    void OnApplicationQuit() override { PreferenceStore::shared().SetInt("quit hooks", 1); }
};

// A rewarded video that loads at Start and again on `load`, and shows on `show`; its
// events go to the log.
struct AdProbe : Component {
    // Null until Start has run, so a test must run frames before it uses the ad.
    std::unique_ptr<RewardedAd> ad;
    void Start() override {
        ad = std::make_unique<RewardedAd>("unit-7");
        ad->OnAdLoaded().Subscribe([] { PlatformLog::Info("loaded"); });
        ad->OnAdFailedToLoad().Subscribe([](const std::string&) { PlatformLog::Info("failed"); });
        ad->OnAdOpening().Subscribe([] { PlatformLog::Info("opening"); });
        ad->OnUserEarnedReward().Subscribe([](const Reward&) { PlatformLog::Info("reward"); });
        ad->OnAdClosed().Subscribe([] { PlatformLog::Info("closed"); });
        // Loading comes after the subscriptions, so no outcome can arrive before its listener is
        // there.
        ad->LoadAd({});
    }
};

// Makes a 200 x 100 rectangle that takes taps, placed relative to its parent. The rectangle is
// returned so that the caller can resize it or switch its object off.
UIColorRect* button(GameObject* parent, const char* name, Vector3 at, std::function<void()> onTap) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform().setLocalPosition(at);
    auto* rect = o->AddComponent<UIColorRect>();
    rect->width = 200;
    rect->height = 100;
    UIClickListener::Get(*o).onClick.push_back([onTap](GameObject*) { onTap(); });
    return rect;
}

class Script : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory is redirected before the store is reset and the runner built, so that
        // preferences are read and written in the scratch directory from the start.
        DataPaths::overrideDataDir(data.path());
        PreferenceStore::resetShared();
        runner =
            std::make_unique<ScriptRunner>(ScriptRunner::Options{.seed = 5, .dumps = &out, .errors = &err});
        // The builder captures the fixture for its clips, so the fixture must outlive the runner.
        // Both scenes are registered before one is loaded by name.
        runner->engine().RegisterScene("Menu", [this] { buildMenu(); });
        runner->engine().RegisterScene("Game", [] { GameObject::Create("Game Root"); });
        runner->engine().LoadScene("Menu");
    }
    // Undoes SetUp in reverse: the runner goes while the scratch directory is still in force, and
    // the override is lifted last.
    void TearDown() override {
        runner.reset();
        PreferenceStore::resetShared();
        DataPaths::clearOverride();
    }

    // Builds the widgets that the tap tests need: one that can be reached, and others that are
    // inactive, covered, off the screen or without a listener. The paths, positions and creation
    // of these objects appear in expected messages and dumps, so a change here changes those
    // texts.
    void buildMenu() {
        GameObject* root = GameObject::Create("UI Root");
        root->AddComponent<UIRoot>();
        root->AddComponent<UIPanel>();
        root->AddComponent<KeyWatcher>();
        auto* title = GameObject::Create("Title", root)->AddComponent<UILabel>();
        title->text = "Drone";
        title->transform().setLocalPosition({0, 400, 0});
        // The title is captured as a plain pointer, which holds because title and button hang
        // under the same root. A missing "plays" reads as 0, so the first tap stores 1.
        button(root, "PlayButton", {0, -200, 0}, [title] {
            PlatformLog::Info("play tapped");
            title->text = "Playing";
            PreferenceStore::shared().SetInt("plays", PreferenceStore::shared().GetInt("plays") + 1);
        });
        button(root, "Hidden", {0, -400, 0}, [] {})->gameObject().SetActive(false);
        button(root, "Covered", {0, 200, 0}, [] {});
        GameObject* cover = GameObject::Create("Cover", root);
        // The depth puts the whole panel in front of the root's. Shield reaches from y 200 to 300,
        // so its lower edge just meets the centre of Covered at y 200, and a tap there goes to
        // Shield.
        cover->AddComponent<UIPanel>()->depth = 5;
        button(cover, "Shield", {0, 250, 0}, [] {});
        button(root, "Far", {1000, 0, 0}, [] {});
        GameObject* offset = GameObject::Create("Offset", root);
        offset->transform().setLocalPosition({100, 50, 0});
        offset->transform().setLocalScale({2, 2, 1});
        UIColorRect* corner = button(offset, "Corner", {10, 10, 0}, [] {});
        corner->width = 40;
        corner->height = 20;
        // With the pivot in the bottom-left corner the position is no longer the centre, so the
        // tap point has to be worked out from size and scale.
        corner->pivot = {0, 0};
        button(root, "LinkButton", {-250, -500, 0}, [] {
            Application::OpenURL("https://example.org/drone");
            PreferenceStore::shared().SetFloat("volume", 0.25f);
            PreferenceStore::shared().SetString("name", "pilot");
        });
        button(root, "StartButton", {250, -500, 0}, [] { SceneManager::LoadScene("Game"); });
        button(root, "QuitButton", {250, -350, 0}, [] {
            // The callback receives the label of the tapped button. "No" is logged and the game
            // goes on; "Yes" is logged before the quit.
            AlertDialog::current().Show("Quit", "Do you want to quit the game?", "Yes", "No",
                                        [](const std::string& label) {
                                            PlatformLog::Info("answer " + label);
                                            if (label == "Yes") Application::Quit();
                                        });
        });
        auto* icon = GameObject::Create("Icon", root)->AddComponent<UISprite>();
        icon->spriteName = "Coin";
        auto* music = GameObject::Create("Music", root)->AddComponent<AudioSource>();
        music->clip = clips.tone("music", 2);
        music->loop = true;
        music->setVolume(0.5f);
        music->Play();
        GameObject::Create("Ads", root)->AddComponent<AdProbe>();
    }

    // Each call reads a new stream, so line numbers in errors start again at 1 while the engine
    // carries on where it stood.
    int run(const std::string& script) {
        std::istringstream in(script);
        return runner->Run(in);
    }
    // Parses everything written since `out` was last cleared, one JSON document a line, so dumps
    // of earlier runs in the same test come first.
    std::vector<json> dumps() const {
        std::vector<json> result;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) result.push_back(json::parse(line));
        return result;
    }
    std::vector<std::string> logTexts(const json& dump) const {
        std::vector<std::string> texts;
        for (const auto& entry : dump["log"]) texts.push_back(entry["text"]);
        return texts;
    }

    ScratchDir data;
    ClipFiles clips{"script"};
    std::ostringstream out, err;
    // Declared last and so destroyed first, before the streams it points to and the clips its
    // scene plays.
    std::unique_ptr<ScriptRunner> runner;
};
using Lines = std::vector<std::string>;
}  // namespace

TEST_F(Script, ATapGoesThroughHitTestingInTheNextFrame) {
    // The first dump comes before any frame has run, which shows that `tap` just queues the touch.
    ASSERT_EQ(run("tap PlayButton\ndump Title\nframes 1\ndump Title\n"), ScriptRunner::kSuccess) << err.str();
    const auto d = dumps();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0]["objects"][0]["text"], "Drone") << "not yet: the tap lands in the next frame";
    EXPECT_EQ(d[1]["objects"][0]["text"], "Playing");
    EXPECT_EQ(logTexts(d[1]), Lines{"play tapped"});
    EXPECT_EQ(d[1]["prefs"], json::parse(R"({"plays":1})"));
}

TEST_F(Script, TheTapPointIsTheWidgetsCentreInLayoutUnits) {
    // Offset at (100, 50) scaled 2; Corner at (10, 10) in it, 40 x 20 from its bottom-left corner.
    const Vector2 corner = runner->TapPoint("Corner");
    // Corner's centre lies at (10 + 20, 10 + 10) = (30, 20) in its parent; scaled by 2 and moved
    // by (100, 50) that is (160, 90).
    EXPECT_FLOAT_EQ(corner.x, 160);
    EXPECT_FLOAT_EQ(corner.y, 90);
    const Vector2 play = runner->TapPoint("PlayButton");
    EXPECT_FLOAT_EQ(play.x, 0);
    EXPECT_FLOAT_EQ(play.y, -200);
}

TEST_F(Script, ATapThatCannotReachItsObjectIsABadCommand) {
    // An inactive object is reported like a missing one. The other messages give full paths and
    // the tap point, so the reader can tell what stood in the way. None of these lines ends in a
    // newline, and the last line of a script needs none.
    const std::pair<const char*, const char*> cases[] = {
        {"tap Nobody", "line 1: no active object is named 'Nobody'\n"},
        {"tap Hidden", "line 1: no active object is named 'Hidden'\n"},
        {"tap Covered",
         "line 1: cannot tap 'Covered': 'UI Root/Covered' is covered by 'UI Root/Cover/Shield' at its "
         "centre (0.0, 200.0)\n"},
        {"tap Title",
         "line 1: cannot tap 'Title': 'UI Root/Title' takes no taps (no enabled click listener); a tap at "
         "its centre (0.0, 400.0) reaches nothing\n"},
        {"tap Far",
         "line 1: cannot tap 'Far': the centre of 'UI Root/Far' (1000.0, 0.0) is off the screen\n"},
    };
    for (const auto& [line, message] : cases) {
        // The stream appends, and the comparison below is exact, so the previous case's message
        // must go first.
        err.str("");
        EXPECT_EQ(run(line), ScriptRunner::kScriptError) << line;
        EXPECT_EQ(err.str(), message);
    }
}

TEST_F(Script, ABadCommandStopsTheScriptNamingItsLine) {
    EXPECT_EQ(run("# setup\n\nframes 1\njump\nframes 5\ndump\n"), ScriptRunner::kScriptError);
    EXPECT_EQ(err.str(), "line 4: unknown command 'jump'\n");
    EXPECT_EQ(runner->engine().time().frameCount, 1);
    EXPECT_EQ(out.str(), "");
}

TEST_F(Script, KeysFramesAndSeconds) {
    ASSERT_EQ(run("key left\nframes 1\nkey right\nframes 2\nseconds 0.5\nframes 0\ndump\n"),
              ScriptRunner::kSuccess);
    const json d = dumps().at(0);
    EXPECT_EQ(logTexts(d), (Lines{"left", "right"}));
    // 1 + 2 + 0.5 * 60 + 0 = 33 frames, and 33 / 60 = 0.55 s. The right key is logged once
    // although two frames follow it.
    EXPECT_EQ(d["frame"], 33);
    EXPECT_EQ(d["realtime"], 0.55);
    EXPECT_EQ(d["time"], 0.55);
    EXPECT_EQ(d["timeScale"], 1.0);
    EXPECT_EQ(d["scene"], "Menu");
}

TEST_F(Script, GameCodeThatThrowsEndsTheRunWithStatusOne) {
    ASSERT_EQ(run("key back\nframes 2\ndump\n"), ScriptRunner::kGameError);
    EXPECT_NE(err.str().find("back broke"), std::string::npos) << err.str();
    // A dump still comes out after the error and carries it in the log, so a reader of the dumps
    // learns of it as well as a reader of the error stream.
    const json log = dumps().at(0)["log"];
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["level"], "error");
    EXPECT_EQ(log[0]["text"], "Unhandled error in Update of UI Root: back broke");
}

TEST_F(Script, DialogButtonsAreTappedByLabel) {
    EXPECT_EQ(run("dialog Yes\n"), ScriptRunner::kScriptError);
    EXPECT_EQ(err.str(), "line 1: no dialog is showing\n");
    err.str("");
    // The refused answer leaves the dialog open, and the next run answers that same dialog with
    // "No".
    EXPECT_EQ(run("tap QuitButton\nframes 1\ndialog Maybe\n"), ScriptRunner::kScriptError);
    EXPECT_EQ(err.str(), "line 3: the dialog has no button 'Maybe' (its buttons: 'Yes', 'No')\n");

    ASSERT_EQ(run("dialog No\nframes 1\ndump\ntap QuitButton\nframes 1\ndialog Yes\nframes 10\ndump\n"),
              ScriptRunner::kSuccess);
    const auto d = dumps();
    ASSERT_EQ(d.size(), 1u) << "the game quit in the frame after `dialog Yes`: the script ends there";
    EXPECT_EQ(logTexts(d[0]), Lines{"answer No"});
    // The dump lists dialogs shown since the last dump, even when they have been answered by then.
    EXPECT_EQ(d[0]["dialogs"], json::parse(R"([{"title":"Quit","message":"Do you want to quit the game?",
                                                 "positive":"Yes","negative":"No"}])"));
    // One frame from the run that asked for "Maybe", then one for the answer "No", one to open the
    // dialog again and one in which "Yes" quits. Nine of the ten requested frames do not run.
    EXPECT_EQ(runner->engine().time().frameCount, 4);
    EXPECT_EQ(PreferenceStore::shared().GetInt("quit hooks"), 1);
}

TEST_F(Script, AdOutcomesRewardsAndClosing) {
    struct Case {
        const char* script;
        int status;
        Lines log;
        const char* error;
    };
    const Case cases[] = {
        {"ads rewarded fail\nseconds 2.1\n", 0, {"failed"}, ""},
        {"ads rewarded fill\nseconds 2.1\n", 0, {"loaded"}, ""},
        {"seconds 2.1\nframes 1\nads reward earn\n", 2, {"loaded"}, "line 3: no rewarded ad is showing\n"},
        {"seconds 2.1\nads close\n", 2, {"loaded"}, "line 2: no full-screen ad is showing\n"},
        // The ad opens in the frame after Show; the answer acts in the frame after the command.
        {"seconds 2.1\nshow\nframes 1\nads reward earn\ndump\nframes 1\n",
         0,
         {"loaded", "opening", "reward", "closed"},
         ""},
        {"seconds 2.1\nshow\nframes 1\nads reward close\nframes 1\n", 0, {"loaded", "opening", "closed"}, ""},
        {"seconds 2.1\nshow\nframes 1\nads close\nframes 1\n", 0, {"loaded", "opening", "closed"}, ""},
    };
    for (const Case& c : cases) {
        // Gives each case a new runner, so no ad or outcome is left from the case before. The
        // framework's own TearDown then matches the last SetUp. The streams belong to the fixture
        // and have to be cleared separately.
        TearDown();
        SetUp();
        out.str("");
        err.str("");
        // "show" stands for the game showing its loaded video.
        std::string script = c.script;
        // Splits the script at the marker: the part before it runs first, Show is called directly,
        // and the rest starts 5 characters on, the length of "show\n". Lines of the rest count
        // from 1 again; the cases that expect a line number have no marker.
        if (const size_t at = script.find("show\n"); at != std::string::npos) {
            std::istringstream before(script.substr(0, at));
            ASSERT_EQ(runner->Run(before), 0);
            runner->engine().roots().front()->FindChild("Ads")->GetComponent<AdProbe>()->ad->Show();
            script = script.substr(at + 5);
        }
        EXPECT_EQ(run(script + "dump\n"), c.status) << c.script;
        EXPECT_EQ(err.str(), c.error) << c.script;
        Lines log;
        // A dump holds what was logged since the one before, so a case with its own dump has its
        // log spread over two, joined here in order.
        for (const json& d : dumps())
            for (const std::string& text : logTexts(d)) log.push_back(text);
        // A refused command stops the script before the dump appended above, so there is no log to
        // compare.
        if (c.status == 0) {
            EXPECT_EQ(log, c.log) << c.script;
        }
    }
}

TEST_F(Script, TheDumpTellsWhatHappenedSinceTheLastOne) {
    ASSERT_EQ(
        run("frames 1\ndump Music Icon\ntap LinkButton\nframes 1\ntap StartButton\nframes 1\ndump Music\n"),
        ScriptRunner::kSuccess);
    const auto d = dumps();
    ASSERT_EQ(d.size(), 2u);
    // Icon comes before Music although the command names them the other way round: the order of
    // the words does not decide the order of the objects.
    EXPECT_EQ(d[0]["objects"], json::parse(R"([
        {"path":"UI Root/Icon","name":"Icon","tag":"Untagged","active":true,"x":0.0,"y":0.0,"z":0.0,
         "sx":1.0,"sy":1.0,"sprite":"Coin"},
        {"path":"UI Root/Music","name":"Music","tag":"Untagged","active":true,"x":0.0,"y":0.0,"z":0.0,
         "sx":1.0,"sy":1.0}])"));
    // The volume was set before the source first played: the backend had no name for it then.
    EXPECT_EQ(d[0]["audio"], json::parse(R"([
        {"event":"volume","source":null,"clip":null,"volume":0.5},
        {"event":"play","source":"Music","clip":"music","loop":true,"volume":0.5}])"));
    EXPECT_EQ(d[0]["ads"], json::parse(R"([
        {"call":"Create","format":"rewarded","unit":"unit-7"},
        {"call":"LoadAd","format":"rewarded","unit":"unit-7"}])"));
    EXPECT_EQ(d[0]["scenes"], json::parse(R"(["Menu"])"));
    EXPECT_EQ(d[0]["urls"], json::array());

    EXPECT_EQ(d[1]["scene"], "Game");
    EXPECT_EQ(d[1]["scenes"], json::parse(R"(["Game"])"));
    // A name that matches nothing leaves the list empty and the script goes on, whereas `tap`
    // would refuse it.
    EXPECT_EQ(d[1]["objects"], json::array()) << "the menu is gone";
    EXPECT_EQ(d[1]["urls"], json::parse(R"(["https://example.org/drone"])"));
    // 0.25 is exact in binary, so the stored float equals the parsed double.
    EXPECT_EQ(d[1]["prefs"], json::parse(R"({"name":"pilot","volume":0.25})"));
    // Nothing in the script stops the music; the event comes from leaving the menu, whose objects
    // are gone.
    EXPECT_EQ(d[1]["audio"], json::parse(R"([{"event":"stop","source":"Music","clip":"music"}])"));
    EXPECT_EQ(d[1]["ads"], json::array());
}

TEST_F(Script, TheSameSeedAndScriptGiveTheSameBytes) {
    const std::string script =
        "frames 3\ntap PlayButton\nkey left\nseconds 2.5\ndump\ntap LinkButton\nframes 1\ntap StartButton\n"
        "frames 2\ndump\n";
    ASSERT_EQ(run(script), ScriptRunner::kSuccess);
    // A copy, since the stream is cleared before the second run. SetUp then builds a new runner
    // with the same seed, 5.
    const std::string first = out.str();
    TearDown();
    SetUp();
    out.str("");
    ASSERT_EQ(run(script), ScriptRunner::kSuccess);
    EXPECT_EQ(out.str(), first);
    // Two dumps make two lines, which also rules out that the outputs agree because both are
    // empty.
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 2);
}
