/*
 * Compares the registered boxes in each Step() and reports the overlapping pairs that touching_
 * does not hold from the step before. FindBegun() collects the new pairs and replaces touching_,
 * SortInTreeOrder() orders them, and Deliver() calls the handlers through Tell(). Handlers run
 * only after the search is over, so one that adds or removes colliders does not disturb the loops
 * over colliders_. The pairs hold Refs, which are tested again before each delivery.
 */
#include "platform/physics/ContactSystem.h"

#include <algorithm>
#include <tuple>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"

void ContactSystem::Add(BoxCollider& collider) {
    // A collider switched off and on again gets a new id, so its overlaps count as newly begun.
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

std::pair<std::vector<size_t>, size_t> ContactSystem::TreePlace(const BoxCollider& collider) {
    const GameObject& object = collider.gameObject();
    std::vector<size_t> path;
    // Collected from the object upwards and then reversed, so that comparison starts at the root:
    // {2} sorts before {2, 0}, and that before {3}.
    for (const GameObject* o = &object; o; o = o->parent()) path.push_back(o->siblingIndex());
    std::reverse(path.begin(), path.end());
    const auto& components = object.components();
    const auto at = std::find_if(components.begin(), components.end(),
                                 [&](const auto& c) { return c.get() == &collider; });
    return {std::move(path), static_cast<size_t>(at - components.begin())};
}

void ContactSystem::Step(const ErrorSink& onError) {
    std::vector<Began> began = FindBegun();
    SortInTreeOrder(began);
    Deliver(began, onError);
}

std::vector<ContactSystem::Began> ContactSystem::FindBegun() {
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
    std::vector<Began> began;
    for (size_t i = 0; i < placed.size(); ++i) {
        if (!placed[i].body) continue;
        for (size_t j = 0; j < placed.size(); ++j) {
            // With bodies at 1 and 4, the pair is taken at i = 1 and passed over at i = 4, j = 1.
            // If 1 has no body, it gets no outer turn, so the pair is taken at i = 4.
            if (i == j || (placed[j].body && j < i)) continue;  // a pair of two bodies once
            const Placed& a = placed[i];
            const Placed& b = placed[j];
            if (&a.reg.collider->gameObject() == &b.reg.collider->gameObject()) continue;
            if (!a.bounds.Overlaps(b.bounds)) continue;
            // The smaller id goes first: 7 and 3 give {3, 7} whichever side the loops met first.
            auto key = std::minmax(a.reg.id, b.reg.id);
            now.insert(key);
            if (!touching_.contains(key)) began.push_back({a.reg.collider, b.reg.collider});
        }
    }
    // Pairs that have parted drop out here, so they begin anew when they overlap again.
    touching_ = std::move(now);
    return began;
}

// The order of the scene's tree makes a run repeatable: it does not hang on when the
// colliders were switched on, nor on objects made again.
void ContactSystem::SortInTreeOrder(std::vector<Began>& began) {
    if (began.size() < 2) return;
    using Place = std::pair<std::vector<size_t>, size_t>;
    std::vector<std::tuple<Place, Place, size_t>> order;
    for (size_t i = 0; i < began.size(); ++i) {
        Place a = TreePlace(*began[i].a), b = TreePlace(*began[i].b);
        // The key puts the earlier place first, so it does not depend on which side is a or b; the
        // index leads back to the pair.
        if (b < a) std::swap(a, b);
        order.emplace_back(std::move(a), std::move(b), i);
    }
    std::sort(order.begin(), order.end());
    std::vector<Began> sorted;
    for (const auto& entry : order) sorted.push_back(std::move(began[std::get<2>(entry)]));
    began = std::move(sorted);
}

void ContactSystem::Deliver(const std::vector<Began>& began, const ErrorSink& onError) {
    // A handler may take colliders out of play (switch them off, deactivate or destroy their
    // objects): they hear of no further contact this frame.
    const Engine& engine = Engine::current();
    auto inPlay = [&](const Ref<BoxCollider>& c) {
        return c && c->isActiveAndEnabled() && !engine.isBeingDestroyed(*c);
    };
    for (const auto& [a, b] : began) {
        if (!inPlay(a) || !inPlay(b)) continue;
        const bool trigger = a->isTrigger || b->isTrigger;
        if (!trigger && collisionObserver_) collisionObserver_(*a, *b);
        // Both sides hear of the contact, even when the first side's handler moves things.
        Ref<GameObject> ga = &a->gameObject();
        Ref<GameObject> gb = &b->gameObject();
        Tell(*ga, *gb, trigger, onError);
        // Only existence is tested here, not inPlay(): an object whose collider the first handler
        // switched off still hears of this contact.
        if (ga && gb) Tell(*gb, *ga, trigger, onError);
    }
}

void ContactSystem::Tell(GameObject& self, GameObject& other, bool trigger, const ErrorSink& onError) {
    std::vector<Ref<Component>> receivers;
    // A separate list of Refs, as a handler may add or remove components while the loop below
    // runs.
    for (const auto& c : self.components()) receivers.emplace_back(c.get());
    for (auto& ref : receivers) {
        Component* c = ref.get();
        if (!c || !c->enabled()) continue;
        // A handler that throws is reported, and the remaining components are still told.
        try {
            trigger ? c->OnTriggerEnter(other) : c->OnCollisionEnter(other);
        } catch (...) {
            onError(std::string(trigger ? "OnTriggerEnter" : "OnCollisionEnter") + " of " + self.name(),
                    std::current_exception());
        }
    }
}
