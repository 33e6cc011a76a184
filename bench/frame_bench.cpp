// The engine's cost per frame under load: 5,000 active objects with an updating component,
// 1,000 pending timed callbacks and 500 waiting routines, stepped headless.
#include <cstdio>

#include "bench/LatencyStats.h"
#include "platform/core/GameObject.h"
#include "platform/headless/HeadlessStepper.h"

namespace {
struct Mover : Component {
    float speed = 1;
    void Update() override {
        Vector3 p = transform().localPosition();
        p.y += speed;
        transform().setLocalPosition(p);
    }
    // Keeps one callback pending at all times: each one schedules the next.
    void Tick() { Invoke("Tick", 10.f, &Mover::Tick); }
    Routine Wander() {
        while (true) co_await WaitForSeconds(5.f);
    }
};
}  // namespace

int main() {
    HeadlessStepper stepper;
    std::vector<Mover*> movers;
    for (int i = 0; i < 5000; ++i) {
        GameObject* parent = i % 10 == 0 ? nullptr : movers.empty() ? nullptr : &movers.back()->gameObject();
        movers.push_back(GameObject::Create("obj" + std::to_string(i), parent)->AddComponent<Mover>());
    }
    for (int i = 0; i < 1000; ++i) movers[i]->Invoke("Tick", 10.f + i * 0.001f, &Mover::Tick);
    for (int i = 0; i < 500; ++i) movers[i]->StartRoutine(movers[i]->Wander());
    stepper.runFrames(10);  // warm up

    LatencyStats frames;
    for (int i = 0; i < 1200; ++i) frames.time([&] { stepper.runFrames(1); });
    std::printf("frame with 5000 objects, %zu pending callbacks, %zu routines: %s\n",
                stepper.engine().timedCallbacks().pendingCount(), stepper.engine().routines().pendingCount(),
                frames.summary().c_str());
}
