// Kills of the game at random moments of play, with the store on the disk: each child plays the
// real in-game scene headless (hops, climbing steps, coins, crashes: the game's own commits)
// and after every frame commits a counter and its check value together, reporting each commit
// that returned on a pipe. After each SIGKILL the store is opened as the next start would and
// checked: it loads without damage (nothing torn), holds the counter of the last commit
// reported or the one after it (no acknowledged commit lost), its counter and check value
// agree, its best score is not below its current score, and the folder holds nothing but the
// store's own files.
//   store_kill_bench [KILLS]     (1,000 by default; --goals prints the goals lines)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "bench/SceneWatch.h"
#include "game/HeroScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/system/DataPaths.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/ScratchDir.h"
#include "scenes/InGameScene.h"
#include "scenes/Scenes.h"
#include "storage/Constants.h"
#include "storage/LocalStorage.h"

namespace {
namespace fs = std::filesystem;

constexpr const char* kCounter = "KILL_COUNTER";
constexpr const char* kCheck = "KILL_CHECK";

[[noreturn]] void playAndCommit(const fs::path& dir, int reportFd, std::uint32_t seed) {
    try {
        DataPaths::overrideDataDir(dir);
        HeadlessStepper::Options options;
        options.seed = seed;
        options.throwOnError = false;
        HeadlessStepper stepper(options);
        Scenes::RegisterAll(stepper.engine());
        Engine& engine = stepper.engine();
        engine.LoadScene(InGameScene::kName);  // outside a frame: built at once
        const SceneWatch scene(engine);
        const Ref<HeroScript> hero = GameObject::Find(InGameScene::kDrone)->GetComponent<HeroScript>();
        LocalStorage& store = LocalStorage::Instance();
        std::int32_t n = store.GetIntOrDefault(kCounter);
        std::mt19937 random(seed);
        for (;;) {
            if (random() % 6 == 0) stepper.pressKey(random() % 2 ? KeyCode::LeftArrow : KeyCode::RightArrow);
            // After a crash the back key passes the save-me offer and starts the next run
            // from game over, so the kills come in play, among the game's own commits.
            if (hero->isDeath) stepper.pressKey(KeyCode::Escape);
            stepper.runFrames(1);
            scene.Check();
            {
                const auto together = store.CommitTogether();
                store.SetInt(kCounter, ++n);
                store.SetInt(kCheck, ~n);
            }
            if (PreferenceStore::shared().Problem()) _exit(4);
            if (::write(reportFd, &n, sizeof n) != sizeof n) _exit(3);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "store_kill_bench: %s\n", e.what());
        _exit(2);
    } catch (...) {
        _exit(2);
    }
}

struct Tally {
    int kills = 0, torn = 0, lost = 0, inconsistent = 0, strayFiles = 0, childFailures = 0;
};

void check(const fs::path& dir, std::int32_t reported, Tally& tally) {
    PlatformLog::Capture log;
    const PreferenceStore store(dir, PreferenceStore::Syncing::OnFlush);
    if (!log.lines(PlatformLog::Level::Error).empty()) ++tally.torn;
    const std::int32_t found = store.GetInt(kCounter);
    if (found < reported) ++tally.lost;
    if (found > reported + 1 || store.GetInt(kCheck, ~found) != ~found ||
        store.GetInt(Constants::BEST_SCORE) < store.GetInt(Constants::CURRENT_SCORE))
        ++tally.inconsistent;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // The run history's files beside the store's (the runs that ended).
        if (name != "preferences-1.log" && name != "preferences-2.log" &&
            !name.starts_with("history.sqlite")) {
            std::fprintf(stderr, "store_kill_bench: a stray file: %s\n", name.c_str());
            ++tally.strayFiles;
        }
    }
}
}  // namespace

int main(int argc, char** argv) {
    const bool goals = argc > 1 && std::strcmp(argv[1], "--goals") == 0;
    const int kills = argc > 1 && !goals ? std::atoi(argv[1]) : 1000;
    const ScratchDir dir("drone-climb-kills");
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> delayUs(0, 150000);
    Tally tally;
    std::int32_t reported = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kills; ++i) {
        int fds[2];
        if (::pipe(fds) != 0) return 1;
        const pid_t child = ::fork();
        if (child < 0) return 1;
        if (child == 0) {
            ::close(fds[0]);
            playAndCommit(dir.path(), fds[1], static_cast<std::uint32_t>(i + 1));
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFSIGNALED(status)) ++tally.childFailures;
        for (std::int32_t n; ::read(fds[0], &n, sizeof n) == sizeof n;) reported = n;
        ::close(fds[0]);
        ++tally.kills;
        check(dir.path(), reported, tally);
        // The next child counts on from what the store holds.
        reported = PreferenceStore(dir.path(), PreferenceStore::Syncing::OnFlush).GetInt(kCounter);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (goals) {
        // The store before its log was not killed this way; 0 is the goal of each figure.
        std::printf("SIGKILLs in play: torn stores\tn/a\t%d\t0\t%s\n", tally.torn,
                    tally.torn ? "missed" : "met");
        std::printf("SIGKILLs in play: lost acknowledged commits\tn/a\t%d\t0\t%s\n", tally.lost,
                    tally.lost ? "missed" : "met");
        std::printf("SIGKILLs in play: files left but the store's\tn/a\t%d\t0\t%s\n", tally.strayFiles,
                    tally.strayFiles ? "missed" : "met");
    } else {
        std::printf(
            "%d SIGKILLs in %.1f s (last counter %d): %d torn, %d lost acknowledged commits, %d "
            "inconsistent, "
            "%d stray files, %d children that ended otherwise\n",
            tally.kills, seconds, reported, tally.torn, tally.lost, tally.inconsistent, tally.strayFiles,
            tally.childFailures);
    }
    return tally.torn + tally.lost + tally.inconsistent + tally.strayFiles + tally.childFailures == 0 ? 0 : 1;
}
