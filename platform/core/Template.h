#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Math.h"

class GameObject;

// A template object: a builder that makes a fresh object tree with its components wired.
// Instantiate runs the builder; the new tree's components wake once it is complete.
class Template {
public:
    using Builder = std::function<void(GameObject& root)>;
    Template(std::string name, Builder builder);
    ~Template();

    const std::string& name() const { return name_; }

    // A copy under `parent` (the scene's top level when null), named after the template.
    GameObject* Instantiate(GameObject* parent = nullptr) const;
    GameObject* Instantiate(Vector3 position, Quaternion rotation, GameObject* parent = nullptr) const;

    // An inert object tree built once, to inspect what the template holds (its components,
    // its name). It takes no part in the scene and none of its hooks ever run.
    const GameObject& prototype() const;

private:
    GameObject* build(GameObject* parent, const std::function<void(GameObject&)>& place) const;

    std::string name_;
    Builder builder_;
    mutable std::unique_ptr<GameObject> prototype_;
};
