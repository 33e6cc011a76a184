#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/schedule/ErrorSink.h"

class BoxCollider;
class GameObject;

// Finds, once per frame, the collider pairs that began to overlap and tells the
// components of both objects: OnTriggerEnter when either collider is a trigger,
// OnCollisionEnter otherwise. Only enabled colliders on active objects take part, and a
// pair counts only when at least one side has a Rigidbody (on its object or an ancestor).
// A collider that an earlier handler of the frame switched off, deactivated or destroyed
// hears of no further contact in that frame; both sides of a contact that is delivered
// hear of it. Contacts that begin in the same frame are delivered in the order of the
// scene's tree.
// Boxes are compared in the x-y plane of the world (the game is flat).
class ContactSystem {
public:
    void Add(BoxCollider& collider);
    void Remove(BoxCollider& collider);
    void Step(const ErrorSink& onError);

    // Told of every collision (not trigger) contact as it is delivered: the hitbox overlay.
    using CollisionObserver = std::function<void(const BoxCollider&, const BoxCollider&)>;
    void setCollisionObserver(CollisionObserver observer) { collisionObserver_ = std::move(observer); }

private:
    // Where the collider stands in the scene's tree: the sibling index of each object from
    // the top down (an object comes before its descendants), then the collider's place
    // among its object's components.
    static std::pair<std::vector<size_t>, size_t> TreePlace(const BoxCollider& collider);

    // A pair that began to overlap this frame.
    struct Began {
        Ref<BoxCollider> a, b;
    };
    std::vector<Began> FindBegun();
    static void SortInTreeOrder(std::vector<Began>& began);
    void Deliver(const std::vector<Began>& began, const ErrorSink& onError);
    static void Tell(GameObject& self, GameObject& other, bool trigger, const ErrorSink& onError);

    struct Registered {
        BoxCollider* collider;
        std::uint64_t id;
    };
    std::vector<Registered> colliders_;
    std::set<std::pair<std::uint64_t, std::uint64_t>> touching_;
    std::uint64_t nextId_ = 1;
    CollisionObserver collisionObserver_;
};
