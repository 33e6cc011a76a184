#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/HeroScript.h"
#include "game/ParallaxBgScript.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/script/ScriptRunner.h"
#include "platform/system/DataPaths.h"
#include "platform/system/ScratchDir.h"
#include "platform/ui/UIPressGuard.h"
#include "scenes/InGameScene.h"
#include "scenes/Scenes.h"
#include "storage/LocalStorage.h"
#include "storage/Settings.h"

namespace {
// One run of the real in-game scene on a script, with the course's band or with every piece
// kept live: the climb goes well past the band with the clearing zone switched on (it knocks
// out every obstacle and coin the drone would meet, with their effects), falls a long way
// back, climbs on without the zone into the rows never reached until the drone crashes, buys
// a continuation, crashes again, lets the offer run out and starts a fresh run from the
// game-over screen. Returns the dumps, a full one at every step and every few seconds.
struct Played {
    std::vector<std::string> dumps;
    size_t mostHeld = 0;  // the most pieces the course held as records at once
};

Played play(bool everyPieceLive) {
    if (everyPieceLive)
        ::setenv("DRONE_COURSE_ALL_LIVE", "1", 1);
    else
        ::unsetenv("DRONE_COURSE_ALL_LIVE");
    // A first start of the game each time: the same coins, best score and counters.
    LocalStorage::Instance().DeleteAll();
    Settings::get().retrieveSettings();
    Settings::get().iShowStatrUpIntAdCount = 0;
    Settings::get().iShowGameOverIntAdCount = 0;

    std::ostringstream dumps, errors;
    Played played;
    {
        ScriptRunner runner({.seed = 11, .dumps = &dumps, .errors = &errors});
        Scenes::RegisterAll(runner.engine());
        runner.engine().LoadScene(InGameScene::kName);
        const auto run = [&](std::string_view line) { runner.Execute(*ScriptCommand::Parse(line)); };
        run("frames 2");
        HeroScript& hero = *GameObject::Find("Hero")->GetComponent<HeroScript>();
        const ParallaxBgScript& world = *hero._ParallaxBgScript;
        BoxCollider& zone = *GameObject::Find("GodModeScript")->GetComponent<BoxCollider>();
        const auto climbed = [&] { return -world.transform().localPosition().y; };
        const auto shows = [](const char* screen) { return GameObject::Find(screen) != nullptr; };
        long frames = 0;
        const auto step = [&](std::string_view line) {
            run(line);
            run("frames 6");
            frames += 6;
            if (frames % 240 == 0) run("dump");
            played.mostHeld =
                std::max(played.mostHeld, world.band().recordCount() - world.band().liveCount());
        };
        // Until the button's screen takes presses (UIPressGuard).
        const auto settle = [&](const char* button) {
            for (int i = 0; i < 120 && UIPressGuard::HoldsBack(*GameObject::Find(button)); ++i)
                step("frames 1");
        };
        bool left = false;
        const auto hop = [&] { step((left = !left) ? "key left" : "key right"); };

        zone.setEnabled(true);
        while (climbed() < 6000) hop();
        run("dump");
        while (climbed() > 2000) step("frames 1");
        run("dump");
        zone.setEnabled(false);
        for (int i = 0; i < 2000 && !hero.isDeath; ++i) hop();
        EXPECT_TRUE(hero.isDeath) << "the drone never met an obstacle";
        for (int i = 0; i < 100 && !shows("SaveMeScreen"); ++i) step("frames 1");
        run("dump");
        const int coins = Settings::get().iCoin();
        settle("CoinButton");
        run("tap CoinButton");
        run("seconds 3");
        EXPECT_LT(Settings::get().iCoin(), coins) << "no continuation was bought";
        run("dump");
        for (int i = 0; i < 2000 && !hero.isDeath; ++i) hop();
        for (int i = 0; i < 300 && !shows("GameOverScreen"); ++i) step("frames 1");
        EXPECT_TRUE(shows("GameOverScreen"));
        run("dump");
        settle("PlayButton");
        run("tap PlayButton");
        run("frames 1");
        EXPECT_EQ(climbed(), 0) << "no fresh run began";
        run("dump");
        for (int i = 0; i < 20; ++i) hop();
        run("dump");
        EXPECT_EQ(errors.str(), "");
    }
    ::unsetenv("DRONE_COURSE_ALL_LIVE");
    std::istringstream lines(dumps.str());
    for (std::string line; std::getline(lines, line);) played.dumps.push_back(line);
    return played;
}

TEST(CourseBand, EveryDumpIsTheSameWithTheBandAsWithEveryPieceLive) {
    // In memory where the machine has it: the game commits its scores at every climbing step.
    const std::filesystem::path memory = "/dev/shm";
    const bool inMemory = std::filesystem::is_directory(memory) && ::access(memory.c_str(), W_OK) == 0;
    ScratchDir data("drone-climb-band", inMemory ? memory : std::filesystem::path());
    DataPaths::overrideDataDir(data.path());
    const Played band = play(false);
    const Played live = play(true);
    DataPaths::clearOverride();

    EXPECT_GT(band.mostHeld, 20u) << "the band held too little for the comparison to mean anything";
    EXPECT_EQ(live.mostHeld, 0u);
    ASSERT_EQ(band.dumps.size(), live.dumps.size());
    for (size_t i = 0; i < band.dumps.size(); ++i) EXPECT_EQ(band.dumps[i], live.dumps[i]) << "dump " << i;
}
}  // namespace
