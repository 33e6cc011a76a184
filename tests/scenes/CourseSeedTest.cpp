#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "game/HeroScript.h"
#include "game/ParallaxBgScript.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/script/ScriptRunner.h"
#include "platform/system/DataPaths.h"
#include "platform/system/ScratchDir.h"
#include "scenes/InGameScene.h"
#include "scenes/Scenes.h"
#include "storage/LocalStorage.h"
#include "storage/Settings.h"

namespace {
using Piece = std::tuple<std::string, double, double>;  // what it is, and where on the course

struct Course {
    std::uint32_t seed = 0;
    std::set<Piece> pieces;  // every obstacle, coin and cloud placed up to the climb's end
};

// The in-game scene on a script from the given seed: the first key comes after `wait`
// frames, then the drone hops left and right (the clearing zone on, so nothing stops it)
// until it has climbed 5000 units; the course's pieces are read from a full dump.
Course climb(std::uint32_t seed, int wait) {
    LocalStorage::Instance().DeleteAll();
    Settings::get().retrieveSettings();
    std::ostringstream dumps, errors;
    Course course;
    {
        ScriptRunner runner({.seed = seed, .dumps = &dumps, .errors = &errors});
        Scenes::RegisterAll(runner.engine());
        runner.engine().LoadScene(InGameScene::kName);
        const auto run = [&](const std::string& line) { runner.Execute(*ScriptCommand::Parse(line)); };
        run("frames " + std::to_string(wait));
        const HeroScript& hero = *GameObject::Find("Hero")->GetComponent<HeroScript>();
        const ParallaxBgScript& world = *hero._ParallaxBgScript;
        GameObject::Find("GodModeScript")->GetComponent<BoxCollider>()->setEnabled(true);
        bool left = false;
        while (-world.transform().localPosition().y < 5000) {
            run((left = !left) ? "key left" : "key right");
            run("frames 6");
        }
        course.seed = world.courseSeed();
        run("dump");
        EXPECT_EQ(errors.str(), "");
    }
    const nlohmann::json dump = nlohmann::json::parse(dumps.str());
    for (const nlohmann::json& o : dump["objects"]) {
        const std::string path = o["path"];
        const std::string rows = "UI Root/ParllexaPlatForm/LevelObjectParent/";
        const bool row = path.starts_with(rows) && path.find('/', rows.size()) == std::string::npos;
        const bool cloud = path.starts_with("UI Root/ParllexaPlatForm/Clouds");
        // A cloud drifts sideways as time goes on: only its height is where it was placed.
        if (row || cloud) course.pieces.emplace(o["name"], row ? o["x"].get<double>() : 0.0, o["y"]);
    }
    return course;
}

TEST(CourseSeed, TheSameSeedBuildsTheSameCourseAtAnyPace) {
    ScratchDir data("drone-climb-course-seed");
    DataPaths::overrideDataDir(data.path());
    const Course early = climb(7, 2);
    const Course late = climb(7, 41);  // the first key 39 frames later
    const Course other = climb(8, 2);
    DataPaths::clearOverride();

    EXPECT_GT(early.pieces.size(), 40u) << "the climb placed too little for the comparison to mean anything";
    EXPECT_EQ(early.seed, late.seed);
    EXPECT_EQ(early.pieces, late.pieces);
    EXPECT_NE(early.seed, other.seed);
    EXPECT_NE(early.pieces, other.pieces) << "another seed, another course";
}
}  // namespace
