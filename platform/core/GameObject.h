#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

class Engine;

// A scene object: a name, a tag, an active flag, a transform, children and components.
// Objects are created with Create (or from a Template) and owned by their parent, or by
// the engine's scene when they have none.
class GameObject final : public Object {
public:
    // A new active object in the running scene, under `parent` when one is given.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    // Moves this object under `parent` (nullptr: to the scene's top level). With
    // worldPositionStays the world position is kept, otherwise the local one.
    void SetParent(GameObject* parent, bool worldPositionStays = false);
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t index) const { return children_.at(index).get(); }
    // The place among its parent's children (or the scene's top-level objects); moving it
    // keeps the order of the others. An index past the end puts it last.
    size_t siblingIndex() const;
    void SetSiblingIndex(size_t index);
    // The order in which the engine made its objects: a later object has a larger serial
    // (a template's inert prototype has 0).
    std::uint64_t serial() const { return serial_; }
    GameObject* FindChild(std::string_view name) const;  // a direct child by name

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        // A class whose Update is still the empty one of Component is left out of the
        // frame's Update pass: &T::Update names the Update that T has by lookup.
        raw->updates_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        attach(std::move(component));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    // This object first, then its descendants depth-first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& c : children_)
            if (T* t = c->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        collect<T>(found, includeInactive);
        return found;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Active objects of the running scene and of the objects that survive scene loads.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    // Keeps this object (its top-level ancestor) alive across scene loads.
    static void DontDestroyOnLoad(GameObject* object);

private:
    friend class Engine;
    friend class Template;
    friend class Component;
    GameObject(Engine* engine, std::string name);

    void attach(std::unique_ptr<Component> component);
    void updateActiveInHierarchy();
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        for (const auto& c : children_) c->collect<T>(out, includeInactive);
    }

    Engine* engine_;  // null for a template's inert prototype: no hooks ever run there
    std::uint64_t serial_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool destroyed_ = false;
    GameObject* parent_ = nullptr;
    Transform transform_{*this};
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
