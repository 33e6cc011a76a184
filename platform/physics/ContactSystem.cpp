#include "platform/physics/ContactSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"

void ContactSystem::Add(BoxCollider& collider) {
    colliders_.push_back({&collider, nextId_++});
}

void ContactSystem::Remove(BoxCollider& collider) {
    auto it = std::find_if(colliders_.begin(), colliders_.end(),
                           [&](const Registered& r) { return r.collider == &collider; });
    if (it == colliders_.end()) return;
    const auto id = it->id;
    colliders_.erase(it);
    std::erase_if(touching_, [id](const auto& pair) { return pair.first == id || pair.second == id; });
}

void ContactSystem::Step(const ErrorSink& onError) {
    struct Placed {
        Registered reg;
        BoxCollider::Bounds bounds;
        bool body;
    };
    std::vector<Placed> placed;
    placed.reserve(colliders_.size());
    for (const auto& r : colliders_) {
        const BoxCollider::Placement p = r.collider->placement();
        placed.push_back({r, p.bounds, p.body});
    }

    std::set<std::pair<std::uint64_t, std::uint64_t>> now;
    struct Began {
        std::pair<std::uint64_t, std::uint64_t> key;
        Ref<BoxCollider> a;
        Ref<BoxCollider> b;
    };
    std::vector<Began> began;
    for (size_t i = 0; i < placed.size(); ++i) {
        if (!placed[i].body) continue;
        for (size_t j = 0; j < placed.size(); ++j) {
            if (i == j || (placed[j].body && j < i)) continue;  // a pair of two bodies once
            const Placed& a = placed[i];
            const Placed& b = placed[j];
            if (&a.reg.collider->gameObject() == &b.reg.collider->gameObject()) continue;
            if (!a.bounds.Overlaps(b.bounds)) continue;
            auto key = std::minmax(a.reg.id, b.reg.id);
            now.insert(key);
            if (!touching_.contains(key)) began.push_back({key, a.reg.collider, b.reg.collider});
        }
    }
    touching_ = std::move(now);

    // Deliver in registration order, so a run is repeatable.
    std::sort(began.begin(), began.end(), [](const Began& x, const Began& y) { return x.key < y.key; });
    // A handler may take colliders out of play (switch them off, deactivate or destroy their
    // objects): they hear of no further contact this frame.
    const Engine& engine = Engine::current();
    auto inPlay = [&](const Ref<BoxCollider>& c) {
        return c && c->isActiveAndEnabled() && !engine.isBeingDestroyed(*c);
    };
    for (const auto& [key, a, b] : began) {
        if (!inPlay(a) || !inPlay(b)) continue;
        const bool trigger = a->isTrigger || b->isTrigger;
        if (!trigger && collisionObserver_) collisionObserver_(*a, *b);
        auto tell = [&](GameObject& self, GameObject& other) {
            std::vector<Ref<Component>> receivers;
            for (const auto& c : self.components()) receivers.emplace_back(c.get());
            for (auto& ref : receivers) {
                Component* c = ref.get();
                if (!c || !c->enabled()) continue;
                try {
                    trigger ? c->OnTriggerEnter(other) : c->OnCollisionEnter(other);
                } catch (...) {
                    onError(
                        std::string(trigger ? "OnTriggerEnter" : "OnCollisionEnter") + " of " + self.name(),
                        std::current_exception());
                }
            }
        };
        // Both sides hear of the contact, even when the first side's handler moves things.
        Ref<GameObject> ga = &a->gameObject();
        Ref<GameObject> gb = &b->gameObject();
        tell(*ga, *gb);
        if (ga && gb) tell(*gb, *ga);
    }
}
