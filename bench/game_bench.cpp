// The frame cost of play: the game's own "InGameScene", headless on a scratch data folder,
// with the course built up to a climbed height and the drone hopping on and on (taps on
// the tap areas through the real hit testing, and arrow keys, by turns). One frame is the
// engine's frame (game code, tweens, timed callbacks, routines, contacts) plus the UI's
// draw-list build, which the window does every frame.
//
// Times are the CPU time of this thread: the settings' write-through commits (two a
// climbing step) wait for the disk, which says nothing about the frame's own work.
#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/LatencyStats.h"
#include "game/HeroScript.h"
#include "game/ParallaxBgScript.h"
#include "platform/backend/HeadlessStepper.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/system/DataPaths.h"
#include "platform/system/ScratchDir.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UIRoot.h"
#include "scenes/InGameScene.h"
#include "scenes/Scenes.h"

namespace {
constexpr long kFrames = 1500;
constexpr long kHopEvery = 20;  // a third of a second: the drone keeps climbing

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
    LatencyStats frame, drawList, wall;
    Duration frameTotal{}, drawListTotal{};
};

Figures measure(int height) {
    // The stepper's fixed calendar start: the course's lanes are shuffled from it, so every
    // run plays the same.
    HeadlessStepper stepper;
    Scenes::RegisterAll(stepper.engine());
    stepper.engine().LoadScene(InGameScene::kName);
    stepper.runFrames(2);
    auto& world = *find("ParllexaPlatForm").GetComponent<ParallaxBgScript>();
    auto& hero = *find("Hero").GetComponent<HeroScript>();
    const Vector2 left = centreOf(find("LeftButton")), right = centreOf(find("RightButton"));

    // The course as a climb to `height` leaves it: every row, coin and cloud up to 1000
    // above it (building happens inside the course's steps, and is not measured here).
    for (int d = 0; d <= height + 1000; ++d) world.CheckLevelObject(d);
    world.transform().setLocalPosition({0, static_cast<float>(-height), 0});
    stepper.runFrames(2);

    Figures f;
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
        // Crashes are forgiven before the screens see them, so the drone goes on hopping
        // through the course.
        if (hero.isDeath) {
            hero.isDeath = false;
            hero.m_BoxCollider->setEnabled(true);
        }
    }
    for (const auto& root : stepper.engine().roots()) count(*root, f.counts);
    f.climbed = static_cast<int>(-world.transform().localPosition().y);
    return f;
}
}  // namespace

// Arguments: the heights to measure (default 0, 10000 and 100000), say one for a profile.
int main(int argc, char** argv) {
    std::vector<int> heights{0, 10'000, 100'000};
    if (argc > 1) heights.clear();
    for (int i = 1; i < argc; ++i) heights.push_back(std::stoi(argv[i]));
    ScratchDir scratch("drone-climb-bench");
    DataPaths::overrideDataDir(scratch.path());
    std::printf(
        "InGameScene headless, %ld frames a height; CPU time of one frame (engine, game, draw list), ms\n",
        kFrames);
    std::printf("%7s %7s %7s %11s | %7s %7s %7s | %9s %6s | %8s | %s\n", "built", "climbed", "objects",
                "colliders", "median", "p99", "max", "draw list", "share", "wall p99", "end state");
    for (int height : heights) {
        const Figures f = measure(height);
        const double drawShare =
            100.0 * static_cast<double>(f.drawListTotal.count()) / static_cast<double>(f.frameTotal.count());
        std::printf("%7d %7d %7ld %5ld (%3ld) | %7.3f %7.3f %7.3f | %9.3f %5.0f%% | %8.3f | %016llx\n",
                    height, f.climbed, f.counts.objects, f.counts.colliders, f.counts.enabledColliders,
                    f.frame.percentileMs(0.5), f.frame.percentileMs(0.99), f.frame.percentileMs(1),
                    f.drawList.percentileMs(0.5), drawShare, f.wall.percentileMs(0.99),
                    static_cast<unsigned long long>(f.counts.state));
    }
    std::printf(
        "colliders: all (enabled on active objects); draw list: its median, and its share of all frame "
        "time;\n"
        "end state: a hash of every object's transform and activity after the run (equal runs, equal "
        "hash)\n");
    DataPaths::clearOverride();
}
