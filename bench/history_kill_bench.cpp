// SIGKILLs of the real program at random moments of play and game over, and the run history
// after each: the program plays short scripted runs headless, one game over after another,
// in one data folder. After each kill the history and the preferences are opened as the next
// start would, and checked: no record that an earlier check saw is lost or changed, no record
// is half (every field of a finished run is there), none is ahead of the preferences (the
// stored best is at least every record's score), and the history was not found damaged.
//   history_kill_bench PROGRAM [KILLS]     (200 by default)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "history/RunHistory.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/system/ScratchDir.h"
#include "storage/Constants.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

// Runs of a few seconds: hops until the drone meets an obstacle, the game-over screen, Play.
// Every child climbs the course of one seed, on which these hops meet an obstacle (on some
// courses they pass and the drone hovers on, with no game over to tap Play on).
void writeScript(const fs::path& file) {
    std::ofstream script(file);
    for (int run = 0; run < 2000; ++run) {
        for (int hop = 0; hop < 40; ++hop) script << (hop % 2 ? "key right\n" : "key left\n") << "frames 6\n";
        script << "seconds 7\ntap PlayButton\nframes 2\n";
    }
}

struct Tally {
    int kills = 0, lost = 0, changed = 0, half = 0, ahead = 0, setAside = 0, childFailures = 0;
    std::size_t records = 0;
};

bool whole(const RunRecord& r) {
    return r.utc.size() == 20 && r.utc.back() == 'Z' && !r.version.empty() && r.simulationVersion > 0 &&
           r.frames > 0 && r.gameTime > 0 && r.score >= 0;
}

void check(const fs::path& dir, std::vector<RunRecord>& seen, Tally& tally) {
    const PreferenceStore prefs(dir, PreferenceStore::Syncing::OnFlush);
    const RunHistory history(dir / RunHistory::kFileName);
    if (history.notice()) ++tally.setAside;
    const std::vector<RunRecord>& records = history.records();
    // Each record seen before is still there unchanged, unless the bound of the last
    // kMaxRecords dropped it for newer ones.
    const std::int64_t newest = records.empty() ? 0 : records.back().id;
    std::map<std::int64_t, const RunRecord*> byId;
    for (const RunRecord& r : records) byId[r.id] = &r;
    for (const RunRecord& old : seen) {
        if (old.id <= newest - static_cast<std::int64_t>(RunHistory::kMaxRecords)) continue;
        const auto found = byId.find(old.id);
        if (found == byId.end())
            ++tally.lost;
        else if (found->second->utc != old.utc || found->second->score != old.score ||
                 found->second->frames != old.frames)
            ++tally.changed;
    }
    const std::int32_t best = prefs.GetInt(Constants::BEST_SCORE);
    for (const RunRecord& r : records) {
        if (!whole(r)) ++tally.half;
        if (r.score > best || r.bestBefore > best) ++tally.ahead;
    }
    seen = records;
    tally.records = static_cast<std::size_t>(newest);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: history_kill_bench PROGRAM [KILLS]\n");
        return 2;
    }
    const std::string program = argv[1];
    const int kills = argc > 2 ? std::atoi(argv[2]) : 200;
    const ScratchDir scratch("drone-climb-history-kills");
    const fs::path data = scratch.path() / "data", script = scratch.path() / "runs.script";
    fs::create_directories(data);
    writeScript(script);
    std::mt19937 random(20270105);
    // Long enough for a run or two to end, short enough to land anywhere in one.
    std::uniform_int_distribution<int> delayMs(30, 400);
    Tally tally;
    std::vector<RunRecord> seen;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kills; ++i) {
        const std::string seed = std::to_string(i + 1), courseSeed = "5";
        std::vector<std::string> args{program,    "--headless",   "--data-dir", data.string(),
                                      "--scene",  "InGameScene",  "--seed",     courseSeed,
                                      "--script", script.string()};
        std::vector<char*> argvs;
        for (std::string& a : args) argvs.push_back(a.data());
        argvs.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        const std::string errors = (scratch.path() / ("child-" + seed + ".err")).string();
        posix_spawn_file_actions_addopen(&quiet, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, program.c_str(), &quiet, nullptr, argvs.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (spawned != 0) {
            std::fprintf(stderr, "history_kill_bench: cannot start %s\n", program.c_str());
            return 2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFSIGNALED(status)) {
            std::fprintf(stderr, "history_kill_bench: child %d exited with status %d before its kill\n",
                         i + 1, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            std::ifstream said(scratch.path() / ("child-" + seed + ".err"));
            for (std::string line; std::getline(said, line);)
                if (line.find("[info]") == std::string::npos) std::fprintf(stderr, "  %s\n", line.c_str());
            ++tally.childFailures;
        }
        ++tally.kills;
        check(data, seen, tally);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "%d SIGKILLs in %.1f s, %zu runs recorded: %d lost, %d changed, %d half, %d ahead of the "
        "preferences, %d set "
        "aside, %d children that ended otherwise\n",
        tally.kills, seconds, tally.records, tally.lost, tally.changed, tally.half, tally.ahead,
        tally.setAside, tally.childFailures);
    // Without records the kills measured nothing.
    if (tally.records < static_cast<std::size_t>(kills) / 4) {
        std::fprintf(stderr, "history_kill_bench: too few runs ended (%zu) for the kills to mean anything\n",
                     tally.records);
        return 1;
    }
    return tally.lost + tally.changed + tally.half + tally.ahead + tally.setAside + tally.childFailures == 0
               ? 0
               : 1;
}
