// The frame cost of play: the game's own "InGameScene", headless on a scratch data folder,
// with the course built up to a climbed height and the drone hopping on and on (taps on
// the tap areas through the real hit testing, and arrow keys, by turns). One frame is the
// engine's frame (game code, tweens, timed callbacks, routines, contacts) plus the UI's
// draw-list build, which the window does every frame.
//
// A row is the climb it names or none: the run fails, naming the frame, when the scene
// changes, when a crash reaches the screens (the bench forgives each one in the frame it
// happens, as the screens look only in the next frame's Update), or when the course did
// not rise above the height it was built to. It holds the scene's objects by references
// that empty when they are destroyed.
//
// Times are the CPU time of this thread: the settings' write-through commits (two a
// climbing step) wait for the disk, which says nothing about the frame's own work. Each
// height runs in a process of its own, so its memory (the resident set at the end, and its
// peak) is its own.
//
// --goals prints, instead of the table, the figures that have goals as tab-separated lines:
// figure, before, now, goal, met|missed.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/LatencyStats.h"
#include "bench/SceneWatch.h"
#include "game/HeroScript.h"
#include "game/InGameScript.h"
#include "game/ParallaxBgScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/physics/BoxCollider.h"
#include "platform/system/DataPaths.h"
#include "platform/system/ScratchDir.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UIRoot.h"
#include "scenes/InGameScene.h"
#include "scenes/Scenes.h"
#include "screens/DroneGameOverScript.h"

namespace {
constexpr long kFrames = 1500;
constexpr long kHopEvery = 20;  // a third of a second: the drone keeps climbing
// The least rise over a run: from 0 the drone climbs some 3,800 units in kFrames.
constexpr int kLeastClimb = 1000;

// Measured on main at 839b9a2, before the course held far pieces as records: this program
// there (RelWithDebInfo, this machine), the median of three runs of each height in a process
// of its own; memory as the largest resident set of those processes.
constexpr double kBeforeRatio100k = 16.7;  // frame median at 100,000 climbed units over the one at 0
constexpr double kBeforeRatio1M = 521;
constexpr double kBeforeGrowthMiB = 18.6;  // resident memory at 1,000,000 units less at 0
constexpr double kGoalRatio = 1.5;
constexpr double kGoalGrowthMiB = 1;

using Duration = std::chrono::steady_clock::duration;

Duration threadCpuTime() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::duration_cast<Duration>(std::chrono::seconds(t.tv_sec) +
                                                std::chrono::nanoseconds(t.tv_nsec));
}

struct Counts {
    long objects = 0, colliders = 0, enabledColliders = 0;
    std::uint64_t state = 14695981039346656037u;  // FNV-1a of every object's transform and activity
};

template <class T>
void mix(std::uint64_t& hash, const T& value) {
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211u;
}

void count(const GameObject& object, Counts& counts) {
    ++counts.objects;
    const Transform& t = object.transform();
    mix(counts.state, t.localPosition());
    mix(counts.state, t.localRotation());
    mix(counts.state, t.localScale());
    mix(counts.state, object.activeSelf());
    for (const auto& c : object.components())
        if (auto* box = dynamic_cast<const BoxCollider*>(c.get())) {
            ++counts.colliders;
            counts.enabledColliders += box->isActiveAndEnabled();
        }
    for (size_t i = 0; i < object.childCount(); ++i) count(*object.child(i), counts);
}

GameObject& find(const char* name) {
    GameObject* found = GameObject::Find(name);
    if (!found) throw std::runtime_error(std::string("the scene has no \"") + name + "\"");
    return *found;
}

// The layout point at the centre of an object under a UI root at the origin.
Vector2 centreOf(const GameObject& object) {
    const Vector3 world = object.transform().position();
    return {world.x / UIRoot::kWorldUnitsPerLayoutUnit, world.y / UIRoot::kWorldUnitsPerLayoutUnit};
}

struct Figures {
    Counts counts;
    int climbed = 0;
    long held = 0;      // the course's pieces held as records at the end
    long forgiven = 0;  // crashes
    LatencyStats frame, drawList, wall;
    Duration frameTotal{}, drawListTotal{};
};

// What a height's process hands back.
struct Summary {
    int height, climbed;
    long objects, colliders, enabledColliders, held, forgiven;
    double median, p99, max, drawMedian, drawShare, wallP99;
    double residentMiB, peakMiB;
    std::uint64_t state;
};

// A line of /proc/self/status ("VmRSS", "VmHWM") in MiB.
double statusMiB(const char* key) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    double kib = 0;
    const size_t length = std::strlen(key);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, key, length) == 0 && line[length] == ':') kib = std::atof(line + length + 1);
    std::fclose(status);
    return kib / 1024;
}

template <class T>
Ref<T> findComponent(const char* name) {
    T* found = find(name).GetComponent<T>();
    if (!found) throw std::runtime_error(std::string("\"") + name + "\" has no component the bench drives");
    return found;
}

// The in-game scene as the bench loaded it, checked after every frame.
class Climb {
public:
    explicit Climb(const Engine& engine)
        : world(findComponent<ParallaxBgScript>("ParllexaPlatForm")),
          hero(findComponent<HeroScript>("Hero")),
          screens_(dynamic_cast<DroneGameOverScript*>(hero->_InGameScript->_DroneGameOverScript.get())),
          scene_(engine),
          engine_(engine) {
        if (!screens_) throw std::runtime_error("the in-game scene has no screens controller");
    }

    // Throws when the run stopped being the climb; else forgives a crash of this frame
    // before the screens see it (they look in the next frame's Update) and returns 1 for it.
    long Check() {
        scene_.Check();
        if (screens_->isShowGameOverScreen)
            throw std::runtime_error("frame " + std::to_string(engine_.framesRun()) +
                                     ": a crash reached the screens, the run is not a climb");
        if (!hero->isDeath) return 0;
        hero->isDeath = false;
        hero->m_BoxCollider->setEnabled(true);
        return 1;
    }

    const Ref<ParallaxBgScript> world;
    const Ref<HeroScript> hero;

private:
    const Ref<DroneGameOverScript> screens_;
    const SceneWatch scene_;
    const Engine& engine_;
};

Figures measure(int height) {
    // The stepper's fixed calendar start: the course's lanes are shuffled from it, so every
    // run plays the same.
    HeadlessStepper stepper;
    Scenes::RegisterAll(stepper.engine());
    stepper.engine().LoadScene(InGameScene::kName);  // outside a frame: built at once
    Climb climb(stepper.engine());
    Figures f;
    for (int i = 0; i < 2; ++i) {
        stepper.runFrames(1);
        f.forgiven += climb.Check();
    }
    const Vector2 left = centreOf(find("LeftButton")), right = centreOf(find("RightButton"));

    // The course as a climb to `height` leaves it: every row, coin and cloud up to 1000
    // above it (building happens inside the course's steps, and is not measured here). The
    // drone may start inside an obstacle there: that crash is forgiven as any other.
    for (int d = 0; d <= height + 1000; ++d) climb.world->CheckLevelObject(d);
    climb.world->transform().setLocalPosition({0, static_cast<float>(-height), 0});
    for (int i = 0; i < 2; ++i) {
        stepper.runFrames(1);
        f.forgiven += climb.Check();
    }

    for (long i = 0; i < kFrames; ++i) {
        if (i % kHopEvery == 0) {
            const long hop = i / kHopEvery;
            const bool toLeft = hop % 2;
            if (hop % 4 < 2)
                stepper.tap(toLeft ? left : right);
            else
                stepper.pressKey(toLeft ? KeyCode::LeftArrow : KeyCode::RightArrow);
        }
        const auto wallStart = std::chrono::steady_clock::now();
        const Duration start = threadCpuTime();
        stepper.runFrames(1);
        const Duration drawStart = threadCpuTime();
        UIRoot::Collect();
        const Duration end = threadCpuTime();
        f.wall.add(std::chrono::steady_clock::now() - wallStart);
        f.frame.add(end - start);
        f.drawList.add(end - drawStart);
        f.frameTotal += end - start;
        f.drawListTotal += end - drawStart;
        f.forgiven += climb.Check();
    }
    for (const auto& root : stepper.engine().roots()) count(*root, f.counts);
    f.climbed = static_cast<int>(-climb.world->transform().localPosition().y);
    if (f.climbed < height + kLeastClimb)
        throw std::runtime_error("the course rose to " + std::to_string(f.climbed) + ", not past " +
                                 std::to_string(height + kLeastClimb) + ": the run is not a climb from " +
                                 std::to_string(height));
    f.held = static_cast<long>(climb.world->band().recordCount() - climb.world->band().liveCount());
    return f;
}

Summary summarise(int height) {
    const Figures f = measure(height);
    const double drawShare =
        100.0 * static_cast<double>(f.drawListTotal.count()) / static_cast<double>(f.frameTotal.count());
    return {height,
            f.climbed,
            f.counts.objects,
            f.counts.colliders,
            f.counts.enabledColliders,
            f.held,
            f.forgiven,
            f.frame.percentileMs(0.5),
            f.frame.percentileMs(0.99),
            f.frame.percentileMs(1),
            f.drawList.percentileMs(0.5),
            drawShare,
            f.wall.percentileMs(0.99),
            statusMiB("VmRSS"),
            statusMiB("VmHWM"),
            f.counts.state};
}

// The height measured in a child process of its own.
Summary measureApart(int height) {
    std::fflush(nullptr);  // the child's exit must not print what is buffered again
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) throw std::runtime_error("no pipe");
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("no fork");
    if (child == 0) {
        ::close(pipeEnds[0]);
        int status = 0;
        try {
            const Summary s = summarise(height);
            status = ::write(pipeEnds[1], &s, sizeof s) == static_cast<ssize_t>(sizeof s) ? 0 : 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "height %d: %s\n", height, e.what());
            status = 1;
        }
        std::fflush(nullptr);
        ::_exit(status);
    }
    ::close(pipeEnds[1]);
    Summary s{};
    const ssize_t got = ::read(pipeEnds[0], &s, sizeof s);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (got != static_cast<ssize_t>(sizeof s) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the run at height " + std::to_string(height) + " failed");
    return s;
}

void goal(const char* figure, const std::string& before, const std::string& now, const std::string& target,
          bool met) {
    std::printf("%s\t%s\t%s\t%s\t%s\n", figure, before.c_str(), now.c_str(), target.c_str(),
                met ? "met" : "missed");
}

std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}
}  // namespace

// Arguments: the heights to measure (default 0, 10000, 100000 and 1000000), say one for a
// profile; or --goals.
int run(int argc, char** argv) {
    std::vector<int> heights{0, 10'000, 100'000, 1'000'000};
    bool goals = false;
    std::vector<int> asked;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--goals")
            goals = true;
        else
            asked.push_back(std::stoi(argv[i]));
    }
    if (goals) heights = {0, 100'000, 1'000'000};
    if (!asked.empty()) heights = asked;
    ScratchDir scratch("drone-climb-bench");
    DataPaths::overrideDataDir(scratch.path());
    std::vector<Summary> results;
    if (!goals) {
        std::printf(
            "InGameScene headless, %ld frames a height; CPU time of one frame (engine, game, draw list), ms; "
            "memory, MiB\n",
            kFrames);
        std::printf("%7s %7s %7s %6s %7s %11s | %7s %7s %7s | %9s %6s | %8s | %7s %7s | %s\n", "built",
                    "climbed", "objects", "held", "crashes", "colliders", "median", "p99", "max", "draw list",
                    "share", "wall p99", "memory", "peak", "end state");
    }
    for (int height : heights) {
        const Summary s = measureApart(height);
        results.push_back(s);
        if (goals) continue;
        std::printf(
            "%7d %7d %7ld %6ld %7ld %5ld (%3ld) | %7.3f %7.3f %7.3f | %9.3f %5.0f%% | %8.3f | %7.1f %7.1f | "
            "%016llx\n",
            s.height, s.climbed, s.objects, s.held, s.forgiven, s.colliders, s.enabledColliders, s.median,
            s.p99, s.max, s.drawMedian, s.drawShare, s.wallP99, s.residentMiB, s.peakMiB,
            static_cast<unsigned long long>(s.state));
        std::fflush(stdout);
    }
    DataPaths::clearOverride();
    if (!goals) {
        std::printf(
            "objects: live ones; held: the course's pieces kept as records; crashes: forgiven ones; "
            "colliders: all (enabled on active objects);\n"
            "draw list: its median, and its share of all frame time; memory: resident at the end of the run, "
            "and "
            "its peak;\n"
            "end state: a hash of every object's transform and activity after the run (equal runs, equal "
            "hash)\n");
        return 0;
    }
    const auto at = [&](int height) -> const Summary* {
        for (const Summary& s : results)
            if (s.height == height) return &s;
        return nullptr;
    };
    const Summary *zero = at(0), *tenth = at(100'000), *million = at(1'000'000);
    if (!zero || !tenth || !million) {
        std::fprintf(stderr, "--goals needs the heights 0, 100000 and 1000000\n");
        return 2;
    }
    const double ratio100k = tenth->median / zero->median, ratio1M = million->median / zero->median;
    const double growth = million->residentMiB - zero->residentMiB;
    goal("game_bench frame median, 100,000 / 0 climbed units", format("%.1fx", kBeforeRatio100k),
         format("%.2fx", ratio100k), format("<= %.1fx", kGoalRatio), ratio100k <= kGoalRatio);
    goal("game_bench frame median, 1,000,000 / 0 climbed units", format("%.1fx", kBeforeRatio1M),
         format("%.2fx", ratio1M), format("<= %.1fx", kGoalRatio), ratio1M <= kGoalRatio);
    goal("game_bench memory, 1,000,000 less 0 climbed units", format("%+.1f MiB", kBeforeGrowthMiB),
         format("%+.2f MiB", growth), format("<= %+.0f MiB", kGoalGrowthMiB), growth <= kGoalGrowthMiB);
    return 0;
}

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "game_bench: %s\n", e.what());
        return 1;
    }
}
