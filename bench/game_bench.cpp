// The frame cost of play: the game tests' fixture scene (the in-game components over a
// course laid out like the game's), with the course built up to a climbed height and the
// drone hopping on and on. One frame is the engine's frame (game code, timed callbacks,
// routines, contacts) plus the UI's draw-list build, which the window does every frame.
#include <time.h>

#include <chrono>
#include <cstdio>

#include "bench/LatencyStats.h"
#include "bench/ScratchDir.h"
#include "game/HeroScript.h"
#include "game/ParallaxBgScript.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/system/DataPaths.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UIRoot.h"
#include "tests/game/GameFixture.h"

namespace {
constexpr long kFrames = 1500;
constexpr long kTapEvery = 20;  // a third of a second: the drone keeps climbing

// The CPU time this thread has used: the frame's own work, without the waits for the disk
// that the settings' write-through commits make.
std::chrono::nanoseconds threadCpuTime() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

struct Counts {
    long objects = 0, colliders = 0, enabledColliders = 0;
};

void count(const GameObject& object, Counts& counts) {
    ++counts.objects;
    for (const auto& c : object.components())
        if (auto* box = dynamic_cast<const BoxCollider*>(c.get())) {
            ++counts.colliders;
            counts.enabledColliders += box->isActiveAndEnabled();
        }
    for (size_t i = 0; i < object.childCount(); ++i) count(*object.child(i), counts);
}

void measure(int height) {
    GameFixture f;
    f.runFrames(2);
    // The course as a climb to `height` leaves it: every row, coin and cloud up to 1000
    // above it (building happens inside the course's steps, and is not measured here).
    for (int d = 0; d <= height + 1000; ++d) f.world->CheckLevelObject(d);
    f.course->transform().setLocalPosition({0, static_cast<float>(-height), 0});
    f.runFrames(2);

    LatencyStats cpu, wall, drawList;
    for (long i = 0; i < kFrames; ++i) {
        if (i % kTapEvery == 0) (i / kTapEvery) % 2 ? f.tapLeft() : f.tapRight();
        const auto cpuStart = threadCpuTime();
        wall.time([&] {
            f.runFrames(1);
            drawList.time([] { UIRoot::Collect(); });
        });
        cpu.add(std::chrono::duration_cast<std::chrono::steady_clock::duration>(threadCpuTime() - cpuStart));
        // Crashes are forgiven at once, so the drone goes on hopping through the course.
        if (f.heroScript->isDeath) {
            f.heroScript->isDeath = false;
            f.heroScript->m_BoxCollider->setEnabled(true);
        }
    }
    Counts counts;
    for (const auto& root : f.stepper().engine().roots()) count(*root, counts);
    std::printf("built to %6d, climbed to %6d: %5ld objects, %4ld colliders (%ld on)\n", height,
                static_cast<int>(-f.course->transform().localPosition().y), counts.objects, counts.colliders,
                counts.enabledColliders);
    std::printf("  frame, CPU   %s\n", cpu.summary().c_str());
    std::printf("  frame, wall  %s\n", wall.summary().c_str());
    std::printf("  draw list    %s (%zu widgets listed)\n", drawList.summary().c_str(),
                UIRoot::Collect().widgets().size());
}
}  // namespace

int main() {
    ScratchDir scratch;
    DataPaths::overrideDataDir(scratch.path());
    for (int height : {0, 10'000, 100'000}) measure(height);
    DataPaths::clearOverride();
}
