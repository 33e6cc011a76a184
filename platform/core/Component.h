#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/schedule/Routine.h"

class GameObject;
class Transform;

// Base of every behaviour attached to a GameObject. The engine calls the hooks:
// Awake when the component is created (after the whole template or scene around it has
// been built and wired), OnEnable/OnDisable as it becomes active and enabled or stops
// being so, Start once at the start of the first frame after that, Update every frame
// while enabled on an active object, OnDestroy when it is destroyed.
class Component : public Object {
public:
    // What the engine's own systems look for on an object (the UI's draw list, contacts),
    // told by each such kind when it is made, so that finding them needs no type tests.
    enum class Kind : unsigned char { Behaviour, Widget, Panel, Particles, ClickListener, Collider, Body };

    Component() = default;
    ~Component() override = default;

    Kind kind() const { return kind_; }

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Contacts: another object's collider began to overlap one of this object's colliders.
    virtual void OnTriggerEnter(GameObject& /*other*/) {}
    virtual void OnCollisionEnter(GameObject& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Timed callbacks on game time, keyed by name on this component. A positive delay does
    // not come due while the time scale is 0; a zero delay runs at the next scheduler pass.
    void Invoke(std::string name, float delay, std::function<void()> callback);
    template <class T>
    void Invoke(std::string name, float delay, void (T::*method)()) {
        Invoke(std::move(name), delay, [self = static_cast<T*>(this), method] { (self->*method)(); });
    }
    void CancelInvoke(std::string_view name);  // every pending callback of that name
    void CancelInvoke();                       // every pending callback of this component
    bool IsInvoking(std::string_view name) const;

    // Routines: the part before the first wait runs at once, inside this call. They end
    // with this component, and when its object is deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

protected:
    explicit Component(Kind kind) : kind_(kind) {}

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    Kind kind_ = Kind::Behaviour;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool inEnabledState_ = false;  // OnEnable has been called without a matching OnDisable
    bool destroyed_ = false;
    bool updates_ = true;  // its class has an Update of its own (the engine calls no other)
};
