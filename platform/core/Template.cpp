/*
 * Makes object trees by running a stored builder on a new root. Both Instantiate overloads go
 * through build, which differs between them just in a placement step, and which brackets the work
 * with BeginBuild and EndBuild on the engine so that components wake on a complete tree. The
 * prototype is built outside such a batch, on first request, and then kept.
 */
#include "platform/core/Template.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

Template::Template(std::string name, Builder builder)
    : name_(std::move(name)), builder_(std::move(builder)) {}
Template::~Template() = default;

GameObject* Template::Instantiate(GameObject* parent) const {
    return build(parent, [](GameObject&) {});
}

// Position and rotation are world values, also under a parent.
GameObject* Template::Instantiate(Vector3 position, Quaternion rotation, GameObject* parent) const {
    return build(parent, [&](GameObject& root) {
        root.transform().setPosition(position);
        root.transform().setRotation(rotation);
    });
}

GameObject* Template::build(GameObject* parent, const std::function<void(GameObject&)>& place) const {
    Engine& engine = Engine::current();
    engine.BeginBuild();
    GameObject* root = nullptr;
    try {
        root = GameObject::Create(name_, parent);
        // Placing comes before the builder, so the builder already sees the root where it will
        // stand.
        place(*root);
        builder_(*root);
    } catch (...) {
        engine.EndBuild();
        throw;
    }
    // Outside the try: an Awake that throws while the batch wakes must reach the caller
    // as itself, not end the batch a second time.
    engine.EndBuild();
    return root;
}

const GameObject& Template::prototype() const {
    if (!prototype_) {
        prototype_.reset(new GameObject(nullptr, name_));
        // Made inactive before the builder runs, so components are added to a root that is already
        // switched off.
        prototype_->activeSelf_ = prototype_->activeInHierarchy_ = false;
        builder_(*prototype_);
    }
    return *prototype_;
}
