/*
 * Builds and rearranges the tree of scene objects and searches it. An object made by Create is
 * owned by a single list, its parent's children or the engine's roots, so reparenting and
 * reordering come down to moving a unique_ptr between or within those lists. Whether an object is
 * active in the hierarchy is cached and pushed down the tree after a change, with the engine told
 * to enable or disable the components affected. Searches walk the same lists from the roots and
 * pass over inactive branches.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Engine.h"

GameObject::GameObject(Engine* engine, std::string name)
    : engine_(engine), serial_(engine ? ++engine->objectsMade_ : 0), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Children and components go first, while this object still exists for them.
    children_.clear();
    // Left to member destruction, components_ would go before children_, being declared after it;
    // clearing by hand reverses that.
    components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    Engine* engine = parent ? parent->engine_ : &Engine::current();
    // The constructor is private, so make_unique could not call it.
    auto object = std::unique_ptr<GameObject>(new GameObject(engine, std::move(name)));
    GameObject* raw = object.get();
    if (parent) {
        raw->parent_ = parent;
        // The cached flag starts as true, so a child made under an inactive parent has to take
        // over the parent's state here.
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(object));
    } else {
        engine->roots_.push_back(std::move(object));
    }
    return raw;
}

void GameObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    components_.push_back(std::move(component));
    // Registration comes last, when the component knows its owner and is in the list. A prototype
    // has no engine, so its components are never registered.
    if (engine_) engine_->registerComponent(c);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    updateActiveInHierarchy();
}

void GameObject::updateActiveInHierarchy() {
    // Relies on the parent's cached flag being up to date, which is why the update runs from the
    // top down. With the parent off and activeSelf_ true, the result is still false.
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    // Descendants depend on this object only through this value, so when it is unchanged the whole
    // subtree can be left alone.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (engine_ && !destroyed_) {
        // An index, with size() read again each round, stays valid if a component is added during
        // these calls; iterators might not.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (!c.awoken_ || c.destroyed_) continue;
            // The inEnabledState_ test keeps a component from being enabled twice.
            if (now && c.enabled_ && !c.inEnabledState_)
                engine_->enable(c);
            else if (!now)
                engine_->disable(c, true);
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->updateActiveInHierarchy();
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Walks up from the new parent; meeting this object on the way would mean a cycle, cut off
    // from the roots and owning itself.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this)
            throw std::invalid_argument("cannot make an object a child of itself or of its descendants");
    if (parent && parent->engine_ != engine_)
        throw std::invalid_argument("cannot move an object between scenes");
    // Has to be read while the old parent still applies.
    const Vector3 world = transform_.position();
    auto& from = parent_ ? parent_->children_ : engine_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == this; });
    // Ownership is taken out of the list before the erase, which would otherwise destroy this
    // object. It then joins the end of the new list.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    parent_ = parent;
    (parent ? parent->children_ : engine_->roots_).push_back(std::move(self));
    if (worldPositionStays) transform_.setPosition(world);
    // The new parent's activity may differ from the old one's, so this runs once the place and
    // position are final.
    updateActiveInHierarchy();
}

size_t GameObject::siblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : engine_->roots_;
    return static_cast<size_t>(
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == this; }) -
        siblings.begin());
}

void GameObject::SetSiblingIndex(size_t index) {
    auto& siblings = parent_ ? parent_->children_ : engine_->roots_;
    const auto from = siblings.begin() + static_cast<long>(siblingIndex());
    // With four siblings, index 9 becomes 3. The list holds at least this object, so size() - 1
    // does not wrap.
    const auto to = siblings.begin() + static_cast<long>(std::min(index, siblings.size() - 1));
    // Rotating only the span between the two places shifts the others by one. In A B C D, moving A
    // to 2 gives B C A D, and moving D to 1 gives A D B C.
    if (from < to)
        std::rotate(from, from + 1, to + 1);
    else
        std::rotate(to, from, from + 1);
}

// Unlike Find, this also returns inactive objects; among equal names the first in sibling order
// wins.
GameObject* GameObject::FindChild(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

namespace {
// Depth-first over the active objects of the running engine, until `visit` returns true.
template <class Visit>
bool walkActive(const GameObject& o, Visit& visit) {
    if (!o.activeInHierarchy()) return false;
    if (visit(const_cast<GameObject&>(o))) return true;
    for (size_t i = 0; i < o.childCount(); ++i)
        if (walkActive(*o.child(i), visit)) return true;
    return false;
}

template <class Visit>
void walkScene(Visit visit) {
    for (const auto& root : Engine::current().roots())
        if (walkActive(*root, visit)) return;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    GameObject* found = nullptr;
    // The comma expression stores the match and yields true, which ends the walk at the first hit.
    walkScene([&](GameObject& o) { return o.name() == name ? (found = &o, true) : false; });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    walkScene([&](GameObject& o) { return o.tag() == tag ? (found = &o, true) : false; });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    walkScene([&](GameObject& o) {
        if (o.tag() == tag) found.push_back(&o);
        // Never stops the walk, so matches are gathered from all roots in depth-first order.
        return false;
    });
    return found;
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    while (object->parent_) object = object->parent_;
    // Only the top ancestor is marked, because a child is owned by its parent and could not
    // outlive it.
    object->persistent_ = true;
}
