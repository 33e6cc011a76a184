#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "history/RunHistory.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/system/DataPaths.h"
#include "platform/system/ScratchDir.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UIPressGuard.h"
#include "platform/ui/UIRoot.h"
#include "scenes/Scenes.h"

// Drives the game's real scenes on an engine (headless or a window's): a fresh data folder
// (and run history) per test, taps at the centre of named objects through the real hit testing.
namespace scenes_test {

// Every object of the running scene and of the persistent ones, active or not.
inline void forEachObject(const Engine& engine, const std::function<void(GameObject&)>& visit) {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        visit(o);
        for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i));
    };
    for (const auto& root : engine.roots()) walk(*root);
}

inline std::vector<GameObject*> objectsNamed(const Engine& engine, const std::string& name) {
    std::vector<GameObject*> found;
    forEachObject(engine, [&](GameObject& o) {
        if (o.name() == name) found.push_back(&o);
    });
    return found;
}

// What a tap at `point` would hit now.
inline GameObject* hitAt(Vector2 point) {
    return UIRoot::Collect().HitTest(point);
}

class SceneDriver {
public:
    explicit SceneDriver(Engine& engine) : engine_(engine) {
        DataPaths::overrideDataDir(data_.path());
        RunHistory::resetShared();
        Scenes::RegisterAll(engine_);
    }
    ~SceneDriver() {
        RunHistory::resetShared();
        DataPaths::clearOverride();
    }

    Engine& engine() { return engine_; }

    // The one active object of that name; a test failure (and null) when there is none or several.
    GameObject* active(const std::string& name) {
        std::vector<GameObject*> found;
        for (GameObject* o : objectsNamed(engine_, name))
            if (o->activeInHierarchy()) found.push_back(o);
        if (found.size() != 1) {
            ADD_FAILURE() << found.size() << " active objects named \"" << name << "\"";
            return nullptr;
        }
        return found.front();
    }

    // Whether the one active object of that name takes presses now: a screen of play holds
    // them back until it has stood still for a moment (UIPressGuard).
    bool takesPresses(const std::string& name) {
        GameObject* target = active(name);
        return target && !UIPressGuard::HoldsBack(*target);
    }

    // A tap at the centre of the named object for the next frame, after checking that the
    // object is what the tap hits there.
    bool tap(const std::string& name) {
        GameObject* target = active(name);
        if (!target) return false;
        const std::optional<Vector2> point = UIRoot::Collect().CentreOf(*target);
        if (!point) {
            ADD_FAILURE() << "\"" << name << "\" is not drawn";
            return false;
        }
        GameObject* hit = hitAt(*point);
        EXPECT_EQ(hit, target) << "\"" << name << "\" is covered by \"" << (hit ? hit->name() : "nothing")
                               << "\"";
        if (hit != target) return false;
        engine_.input().tap(*point);
        return true;
    }

private:
    Engine& engine_;
    ScratchDir data_;
};
}  // namespace scenes_test
