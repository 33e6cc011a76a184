#pragma once
#include <memory>
#include <stdexcept>
#include <string>

// Base of everything that lives in a scene (objects and components). Each one carries a
// liveness token, so references to it can tell when it is gone.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // Destroys the object (a GameObject with its children and components, or one
    // component) at the end of the frame, or after `delay` seconds of game time.
    static void Destroy(Object* object, float delay = 0);

    // Expires when this object is destroyed.
    std::weak_ptr<const bool> liveness() const { return alive_; }

private:
    template <class T>
    friend class Ref;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

// Dereferencing a reference whose target is gone (or was never set).
class MissingReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A weak reference to a scene object or component: it reads as empty once the target has
// been destroyed, so "is the music player still there" is a real test.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target) {
        if (target) alive_ = static_cast<const Object*>(target)->alive_;
    }

    T* get() const { return alive_.expired() ? nullptr : target_; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &operator*(); }
    T& operator*() const {
        T* p = get();
        if (!p) throw MissingReferenceError("the referenced object has been destroyed or was never set");
        return *p;
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* target_ = nullptr;
    std::weak_ptr<const bool> alive_;
};
