// The game's commits side by side in a scratch folder ($TMPDIR, else /tmp: say which disk it
// is on when quoting the figures). Each store commits the climbing step's two scores in one
// commit, 1,000 times, beside sixteen other settings:
//   log          the game's store (PreferenceStore): one write a commit, synced on its thread
//   sqlite-full  SQLite, WAL, synchronous=FULL: the WAL synced at every commit
//   sqlite-normal  SQLite, WAL, synchronous=NORMAL: synced at checkpoints on the committing thread
//   sqlite-ckpt  SQLite, WAL, synchronous=NORMAL, checkpoints on a second connection's thread
// Printed: the latency on the committing thread, its system calls and syncs a commit (counted
// with strace, when installed), and for the log the time until a commit is on the disk, which
// is what a power loss can take. With --goals: the goals table of the store's figures, which
// also runs the bot (tmpfs against the disk) and game_bench.
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/LatencyStats.h"
#include "bench/SqliteRowWriter.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/system/ScratchDir.h"
#include "storage/DefaultLocalStorage.h"

namespace {
namespace fs = std::filesystem;

// Measured on main before the store moved to its log (commit 839b9a2, this machine, data on
// /dev/vda, 2026-12-25; the middle of three runs of a program that made the step as the game
// did: two Settings writes, each a whole-file commit with its fsyncs; system calls counted with
// strace). The ratios to SQLite: the former storage_bench on main, one Settings write against
// one SQLite row commit (WAL, synchronous=FULL), 0.819 / 0.308 ms median, 1.116 / 0.481 ms p99.
constexpr double kBeforeStepMedianMs = 1.726;
constexpr double kBeforeStepP99Ms = 2.602;
constexpr double kBeforeSyscallsPerStep = 36.1;
constexpr double kBeforeSyncsPerStep = 4.0;
constexpr double kBeforeFullRatioMedian = 0.819 / 0.308;
constexpr double kBeforeFullRatioP99 = 1.116 / 0.481;
constexpr double kBeforeBotRatio = 497.0 / 121.0;  // `--bot 3 --until 10000`: tmpfs / disk
constexpr double kBeforeGameBenchP99Ms = 3.481;    // game_bench, wall p99 at 100,000 units

constexpr int kSteps = 1000;

class Committer {
public:
    virtual ~Committer() = default;
    virtual void Step(std::int32_t score) = 0;
};

class LogCommitter : public Committer {
public:
    explicit LogCommitter(const fs::path& dir) : prefs_(dir), store_(prefs_) {
        for (int i = 0; i < 16; ++i) store_.SetInt("SETTING_" + std::to_string(i), i);
    }
    void Step(std::int32_t score) override {
        const auto together = store_.CommitTogether();
        store_.SetInt("CURRENT_SCORE", score);
        store_.SetInt("BEST_SCORE", score);
    }
    PreferenceStore& prefs() { return prefs_; }

private:
    PreferenceStore prefs_;
    DefaultLocalStorage store_;
};

class SqliteCommitter : public Committer {
public:
    SqliteCommitter(const fs::path& dir, SqliteRowWriter::Mode mode) : db_(dir / "prefs.sqlite", mode) {
        for (int i = 0; i < 16; ++i) db_.Write({{"SETTING_" + std::to_string(i), i}});
    }
    void Step(std::int32_t score) override { db_.Write({{"CURRENT_SCORE", score}, {"BEST_SCORE", score}}); }

private:
    SqliteRowWriter db_;
};

struct Candidate {
    const char* name;
    const char* what;
    std::function<std::unique_ptr<Committer>(const fs::path&)> make;
};

const std::vector<Candidate>& candidates() {
    static const std::vector<Candidate> all = {
        {"log", "the game's log, synced on its thread",
         [](const fs::path& d) { return std::make_unique<LogCommitter>(d); }},
        {"sqlite-full", "SQLite WAL, synchronous=FULL",
         [](const fs::path& d) { return std::make_unique<SqliteCommitter>(d, SqliteRowWriter::Mode::Full); }},
        {"sqlite-normal", "SQLite WAL, synchronous=NORMAL",
         [](const fs::path& d) {
             return std::make_unique<SqliteCommitter>(d, SqliteRowWriter::Mode::Normal);
         }},
        {"sqlite-ckpt", "SQLite WAL, NORMAL, checkpoint thread",
         [](const fs::path& d) {
             return std::make_unique<SqliteCommitter>(d, SqliteRowWriter::Mode::Checkpointed);
         }},
    };
    return all;
}

const Candidate* find(const std::string& name) {
    for (const auto& c : candidates())
        if (name == c.name) return &c;
    return nullptr;
}

LatencyStats measureLatency(const Candidate& candidate, const fs::path& dir) {
    const auto committer = candidate.make(dir);
    LatencyStats steps;
    for (int i = 1; i <= kSteps; ++i) steps.time([&] { committer->Step(i); });
    return steps;
}

// Under strace: the calls of the committing thread between two getppid markers.
int straceChild(const std::string& name, const fs::path& dir) {
    const auto committer = find(name)->make(dir);
    for (int i = 1; i <= 20; ++i) committer->Step(i);
    ::syscall(SYS_getppid);
    for (int i = 21; i <= 220; ++i) committer->Step(i);
    ::syscall(SYS_getppid);
    return 0;
}

struct CallCounts {
    double calls = 0, syncs = 0;
};

std::optional<CallCounts> countCalls(const std::string& name, const fs::path& dir) {
    fs::create_directories(dir);
    const fs::path out = dir / (name + ".strace");
    const std::string command = "strace -f -qq -o '" + out.string() + "' /proc/" +
                                std::to_string(::getpid()) + "/exe --strace-child " + name + " '" +
                                dir.string() + "' >/dev/null 2>&1";
    if (std::system("command -v strace >/dev/null 2>&1") != 0 || std::system(command.c_str()) != 0)
        return std::nullopt;
    std::ifstream in(out);
    std::string line, thread;
    int markers = 0;
    CallCounts counts;
    while (std::getline(in, line) && markers < 2) {
        const auto space = line.find(' ');
        // "<tid> <call>", the tid padded with blanks to five places.
        const auto callStart = line.find_first_not_of(' ', space);
        if (space == std::string::npos || callStart == std::string::npos) continue;
        const std::string tid = line.substr(0, space), call = line.substr(callStart);
        if (call.starts_with("getppid(")) {
            thread = tid;
            ++markers;
            continue;
        }
        if (markers != 1 || tid != thread || call.starts_with("<...")) continue;
        ++counts.calls;
        if (call.starts_with("fsync(") || call.starts_with("fdatasync(")) ++counts.syncs;
    }
    if (markers < 2) return std::nullopt;
    counts.calls /= 200;
    counts.syncs /= 200;
    return counts;
}

// Commits at about the pace of quick play, and how long each takes to reach the disk.
LatencyStats measureSyncDelay(const fs::path& dir) {
    LogCommitter committer(dir);
    constexpr int kCommits = 300;
    std::vector<std::chrono::steady_clock::time_point> committed(kCommits + 1), synced(kCommits + 1);
    std::atomic<bool> done{false};
    committer.prefs().Flush();
    const std::uint64_t base = committer.prefs().syncedCommits();
    std::thread watcher([&] {
        std::uint64_t seen = 0;
        while (!done || seen < kCommits) {
            const std::uint64_t now = committer.prefs().syncedCommits() - base;
            for (; seen < now && seen < kCommits;) synced[++seen] = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    for (int i = 1; i <= kCommits; ++i) {
        committer.Step(i);
        committed[i] = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
    done = true;
    watcher.join();
    LatencyStats delay;
    for (int i = 1; i <= kCommits; ++i) delay.add(synced[i] - committed[i]);
    return delay;
}

fs::path siblingProgram(const char* relative) {
    return fs::canonical("/proc/self/exe").parent_path() / relative;
}

std::string runProgram(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) output.append(buf, n);
        ::pclose(pipe);
    }
    return output;
}

// The bot's "speed N x real time" with its data in dir.
std::optional<double> botSpeed(const fs::path& dir) {
    const std::string out =
        runProgram("'" + siblingProgram("../app/drone-climb").string() +
                   "' --bot 3 --seed 1 --until 10000 --data-dir '" + dir.string() + "' 2>&1");
    const auto at = out.find("speed");
    if (at == std::string::npos) return std::nullopt;
    return std::strtod(out.c_str() + at + 5, nullptr);
}

// game_bench's wall p99 of its 100,000-unit row (the column after the third '|').
std::optional<double> gameBenchP99() {
    std::istringstream out(runProgram("'" + siblingProgram("game_bench").string() + "' 2>&1"));
    for (std::string line; std::getline(out, line);) {
        const auto first = line.find_first_not_of(' ');
        if (first == std::string::npos || line.compare(first, 7, "100000 ") != 0) continue;
        size_t bar = 0;
        for (int i = 0; i < 3 && bar != std::string::npos; ++i) bar = line.find('|', bar + 1);
        if (bar != std::string::npos) return std::strtod(line.c_str() + bar + 1, nullptr);
    }
    return std::nullopt;
}

void goal(const char* figure, double before, std::optional<double> now, const char* goalText, bool lower,
          double limit) {
    if (!now) {
        std::printf("%s\t%.3f\tn/a\t%s\tmissed\n", figure, before, goalText);
        return;
    }
    const bool met = lower ? *now <= limit : *now >= limit;
    std::printf("%s\t%.3f\t%.3f\t%s\t%s\n", figure, before, *now, goalText, met ? "met" : "missed");
}

int goals(const ScratchDir& scratch) {
    const auto log = measureLatency(*find("log"), scratch.path() / "log");
    const auto full = measureLatency(*find("sqlite-full"), scratch.path() / "sqlite-full");
    const auto calls = countCalls("log", scratch.path() / "strace");
    const auto delay = measureSyncDelay(scratch.path() / "delay");
    goal("score step commit median, ms (game thread, disk)", kBeforeStepMedianMs, log.percentileMs(0.5),
         "<= 0.05", true, 0.05);
    goal("score step commit p99, ms (game thread, disk)", kBeforeStepP99Ms, log.percentileMs(0.99), "<= 0.2",
         true, 0.2);
    goal("system calls a climbing step's save (game thread)", kBeforeSyscallsPerStep,
         calls ? std::optional(calls->calls) : std::nullopt, "<= 1", true, 1);
    goal("fsyncs a climbing step's save (game thread)", kBeforeSyncsPerStep,
         calls ? std::optional(calls->syncs) : std::nullopt, "0", true, 0);
    goal("commit / SQLite WAL FULL commit, median", kBeforeFullRatioMedian,
         log.percentileMs(0.5) / full.percentileMs(0.5), "<= 1.0", true, 1.0);
    goal("commit / SQLite WAL FULL commit, p99", kBeforeFullRatioP99,
         log.percentileMs(0.99) / full.percentileMs(0.99), "<= 1.0", true, 1.0);
    goal("a power loss can take, ms (commit to disk, max)", 0, delay.percentileMs(1), "<= 100", true, 100);
    const auto disk = botSpeed(scratch.path() / "bot-disk");
    std::optional<double> ratio;
    if (fs::is_directory("/dev/shm")) {
        const ScratchDir shm("drone-climb-bench", "/dev/shm");
        const auto tmpfs = botSpeed(shm.path());
        if (disk && tmpfs) ratio = *tmpfs / *disk;
    }
    goal("bot speed, tmpfs / disk", kBeforeBotRatio, ratio, "<= 1.2", true, 1.2);
    goal("game_bench wall p99 at 100,000 units, ms (disk)", kBeforeGameBenchP99Ms, gameBenchP99(), "<= 0.5",
         true, 0.5);
    return 0;
}

int table(const ScratchDir& scratch) {
    std::printf("a climbing step's commit (current + best score), %d commits each, in %s\n", kSteps,
                scratch.path().c_str());
    std::printf("  %-14s %-40s %s | calls, syncs a commit on its thread\n", "store", "",
                "latency on the committing thread");
    for (const auto& c : candidates()) {
        const auto stats = measureLatency(c, scratch.path() / c.name);
        const auto calls = countCalls(c.name, scratch.path() / (std::string(c.name) + "-strace"));
        char counted[64] = "n/a (no strace)";
        if (calls) std::snprintf(counted, sizeof counted, "%.2f, %.2f", calls->calls, calls->syncs);
        std::printf("  %-14s %-40s %s | %s\n", c.name, c.what, stats.summary().c_str(), counted);
    }
    std::printf("log: commit to disk (what a power loss can take): %s\n",
                measureSyncDelay(scratch.path() / "delay").summary().c_str());
    return 0;
}
}  // namespace

int main(int argc, char** argv) try {
    if (argc == 4 && std::strcmp(argv[1], "--strace-child") == 0) {
        fs::create_directories(argv[3]);
        return straceChild(argv[2], argv[3]);
    }
    const ScratchDir scratch("drone-climb-bench");
    for (const auto& c : candidates()) fs::create_directories(scratch.path() / c.name);
    for (const char* sub : {"strace", "delay", "bot-disk"}) fs::create_directories(scratch.path() / sub);
    if (argc == 2 && std::strcmp(argv[1], "--goals") == 0) return goals(scratch);
    if (argc != 1) {
        std::fprintf(stderr, "usage: storage_bench [--goals]\n");
        return 2;
    }
    return table(scratch);
} catch (const std::exception& e) {
    std::fprintf(stderr, "storage_bench: %s\n", e.what());
    return 1;
}
