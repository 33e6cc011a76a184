#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class GameObject;

// On an object that keeps some of its children as records while they are far from use and
// makes them again, the same, when they are needed. Whoever lists the tree as the game
// stands (the scripted dump) asks it for the children in their order, the held ones as they
// would read if they were live.
class HeldChildren : public Component {
public:
    // How a held object reads: the name, the tag and the components of `prototype` (an inert
    // template tree of the same shape), with its own activity and transform, and its children
    // in order.
    struct Held {
        const GameObject* prototype;
        bool activeSelf;
        Vector3 localPosition, localScale;
        std::vector<Held> children;
    };
    using LiveVisitor = std::function<void(const GameObject&)>;
    using HeldVisitor = std::function<void(const Held&)>;

    // Every child of this component's object in order, each either live or held.
    virtual void ListChildren(const LiveVisitor& live, const HeldVisitor& held) const = 0;
};
