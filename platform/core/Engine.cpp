/*
 * Drives the frame loop and carries components from waking through starting and updating to
 * destruction. Frame runs the services, then either gives the input to a covering service or
 * advances the scene, and performs a requested scene load last. Lifecycle state sits in flags on
 * the components, while components_, updaters_ and pendingStart_ hold plain pointers to them.
 * Destruction therefore runs hooks first, cleans those lists second and frees memory last. Hooks
 * called by the loop have their exceptions recorded, whereas wake and EndBuild let them reach the
 * caller.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "platform/core/GameObject.h"
#include "platform/schedule/DueTime.h"
#include "platform/system/PlatformLog.h"

namespace {
Engine* g_current = nullptr;

// The only way to look inside an exception_ptr is to rethrow it, so the pointer must not be null.
std::string describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}
}  // namespace

// The clock and engine in force before are saved here and put back by the destructor, so nested
// engines must end in reverse order of creation.
Engine::Engine(const Clock& clock, std::uint32_t seed)
    : clock_(clock), previousClock_(Clock::installed()), previousEngine_(g_current), random_(seed) {
    time_.realtimeAtStart = time_.lastRealtime = clock_.monotonicSeconds();
    errorSink_ = [this](const std::string& where, std::exception_ptr error) {
        errors_.push_back("Unhandled error in " + where + ": " + describe(error));
        PlatformLog::Error(errors_.back());
    };
    g_current = this;
    Clock::install(&clock_);
}

Engine::~Engine() {
    // Tear the scene down with the engine still current, so OnDestroy hooks can reach it.
    while (!roots_.empty()) destroyNow(*roots_.back());
    // Restored only after the teardown loop, because Engine::current() must still find this engine
    // while hooks run.
    g_current = previousEngine_;
    Clock::install(previousClock_);
}

Engine& Engine::current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}

void Engine::setTimeScale(float scale) {
    // Written as a negated comparison so that NaN is rejected too; a plain scale < 0 would let it
    // through.
    if (!(scale >= 0)) throw std::invalid_argument("the time scale must be 0 or more");
    time_.timeScale = scale;
}

double Engine::realtimeSinceStartup() const {
    return clock_.monotonicSeconds() - time_.realtimeAtStart;
}

// An exception ends only this one hook. It is reported with the object's name, for example "Update
// of Player", and the caller goes on to the next component.
template <class Hook>
void Engine::callHook(Component& c, const char* what, Hook&& hook) {
    try {
        hook();
    } catch (...) {
        errorSink_(std::string(what) + " of " + c.gameObject().name(), std::current_exception());
    }
}

void Engine::Frame() {
    ++framesRun_;
    if (observer_) observer_->FrameBegins(framesRun_);
    // While this is set, LoadScene only notes the name, so a load cannot free objects that the
    // passes below are still walking.
    inFrame_ = true;
    if (!runServices()) runScene();
    inFrame_ = false;
    if (!pendingScene_.empty()) {
        // The request is moved out and cleared before loading, so it is carried out once and a
        // request made later is not wiped.
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        doLoadScene(name);
    }
    if (observer_) observer_->FrameEnded(framesRun_);
}

// Called once per frame, on the covered path or the scene path. The observer sees the input before
// any service or handler and may change it in place.
void Engine::beginInput() {
    frameInput_ = input_.Take();
    if (observer_) observer_->InputTaken(frameInput_);
}

// The services go by index: one may attach another as it runs (the ad overlay it builds
// wakes the keyboard's focus), which joins the same pass.
bool Engine::runServices() {
    for (std::size_t i = 0; i < services_.size(); ++i) {
        // A service added during the loop may make the vector reallocate, which moves the
        // unique_ptr but not the service, so this plain pointer stays valid.
        FrameService* service = services_[i].get();
        try {
            service->BeforeFrame();
        } catch (...) {
            errorSink_("a platform service", std::current_exception());
        }
    }
    // A second pass, so a service that began to cover the game in its BeforeFrame already counts.
    // The first covering service in the list takes the input alone.
    for (std::size_t i = 0; i < services_.size(); ++i) {
        FrameService* service = services_[i].get();
        if (!service->CoversGame()) continue;
        // The scene stands still; its next frame takes an ordinary step, not the cover's length.
        time_.lastRealtime = clock_.monotonicSeconds();
        beginInput();
        try {
            service->HandleCoveredInput(frameInput_);
        } catch (...) {
            errorSink_("a platform service", std::current_exception());
        }
        return true;
    }
    return false;
}

void Engine::runScene() {
    const double now = clock_.monotonicSeconds();
    time_.unscaledDeltaTime = std::max(0.0, now - time_.lastRealtime);
    time_.lastRealtime = now;
    time_.unscaledTime += time_.unscaledDeltaTime;
    // The clamp comes before the scale. After a 2 second stall at scale 0.5, deltaTime is 1/3 *
    // 0.5, about 0.167, while unscaledDeltaTime stays 2.
    time_.deltaTime = std::min(time_.unscaledDeltaTime, maximumDeltaTime) * time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    beginInput();
    for (std::size_t i = 0; i < services_.size(); ++i) {
        FrameService* service = services_[i].get();
        try {
            service->TakeInput(frameInput_);
        } catch (...) {
            errorSink_("a platform service", std::current_exception());
        }
    }
    runStarts();
    // Each tap is guarded on its own, so a handler that throws on one tap still receives the next.
    const auto deliver = [this](const std::function<void(Vector2)>& handler, Vector2 point,
                                const char* what) {
        if (!handler) return;
        try {
            handler(point);
        } catch (...) {
            errorSink_(what, std::current_exception());
        }
    };
    for (Vector2 tap : frameInput_.taps) deliver(tapHandler_, tap, "a tap handler");
    if (frameInput_.drag) deliver(dragHandler_, *frameInput_.drag, "a drag handler");
    runUpdates();
    timedCallbacks_.RunDue(time_.time, errorSink_);
    routines_.Step(errorSink_);
    contacts_.Step(errorSink_);
    runDestructions();
}

void Engine::runStarts() {
    std::vector<Component*> waiting;
    // Taking the list away lets a Start hook create components: they land in the emptied
    // pendingStart_ and wait for the next frame.
    waiting.swap(pendingStart_);
    for (Component* c : waiting) {
        if (c->destroyed_) continue;
        // Sleeping, disabled or inactive components go back in the queue and are tried again each
        // frame until they can start.
        if (!c->awoken_ || !c->isActiveAndEnabled()) {
            pendingStart_.push_back(c);
            continue;
        }
        // Set before the hook, so a Start that throws is not repeated and the component still gets
        // its Update in this frame.
        c->started_ = true;
        callHook(*c, "Start", [c] { c->Start(); });
    }
}

void Engine::runUpdates() {
    // The count is fixed up front and access is by index, since an Update may add components and
    // reallocate the vector. The newcomers have not started yet and are left out.
    const size_t count = updaters_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = updaters_[i];
        if (c->started_ && !c->destroyed_ && c->enabled_ && c->owner_->activeInHierarchy_)
            callHook(*c, "Update", [c] { c->Update(); });
    }
}

void Engine::registerComponent(Component& c) {
    components_.push_back(&c);
    if (c.updates_) updaters_.push_back(&c);
    pendingStart_.push_back(&c);
    if (buildDepth_ > 0)
        pendingWake_.push_back(&c);
    else
        wake(c);
}

// Awake and OnEnable run unguarded here, so their exceptions leave through whoever added the
// component.
void Engine::wake(Component& c) {
    c.awoken_ = true;
    c.Awake();
    // Awake may have changed the component's state, so it is read afresh; the inEnabledState_ test
    // prevents a second OnEnable.
    if (!c.destroyed_ && c.isActiveAndEnabled() && !c.inEnabledState_) enable(c);
}

void Engine::EndBuild() {
    if (buildDepth_ == 0) throw std::logic_error("EndBuild without BeginBuild");
    if (--buildDepth_ > 0) return;
    // Hooks may destroy other members of the batch, so references that can be tested replace the
    // plain pointers. The queue is emptied before any hook runs.
    std::vector<Ref<Component>> waking(pendingWake_.begin(), pendingWake_.end());
    pendingWake_.clear();
    // One failing hook must not leave the rest of the batch asleep: every component wakes,
    // and the first error reaches the caller afterwards.
    std::exception_ptr firstError;
    auto guarded = [&](auto&& hook) {
        try {
            hook();
        } catch (...) {
            if (!firstError) firstError = std::current_exception();
        }
    };
    // Two passes, so the whole batch has had its Awake before the first OnEnable, which may then
    // rely on its neighbours being set up.
    for (auto& ref : waking)
        if (Component* c = ref.get(); c && !c->destroyed_) {
            c->awoken_ = true;
            guarded([c] { c->Awake(); });
        }
    for (auto& ref : waking)
        if (Component* c = ref.get(); c && !c->destroyed_ && c->isActiveAndEnabled() && !c->inEnabledState_)
            guarded([&] { enable(*c); });
    if (firstError) std::rethrow_exception(firstError);
}

void Engine::enable(Component& c) {
    // The flag changes before the hook, so a nested check sees the new state, and a component
    // whose OnEnable threw still gets its OnDisable later.
    c.inEnabledState_ = true;
    c.OnEnable();
}

void Engine::disable(Component& c, bool deactivating) {
    // Comes before the early return so that routines end even without a matching OnEnable. With
    // deactivating false they keep running.
    if (deactivating) routines_.StopAll(c);
    if (!c.inEnabledState_) return;
    c.inEnabledState_ = false;
    c.OnDisable();
}

void Engine::destroySoon(Object* object, float delay) {
    pendingDestroy_.push_back({object, object->liveness(), DueTime(time_.time, delay)});
}

bool Engine::isBeingDestroyed(const Component& c) const {
    // Entries whose delay has not run out do not count. The walk starts at the owner and climbs,
    // so a queued grandparent is found too.
    return std::any_of(pendingDestroy_.begin(), pendingDestroy_.end(), [&](const PendingDestroy& p) {
        if (p.alive.expired() || p.due > time_.time) return false;
        if (p.object == &c) return true;
        for (const GameObject* o = c.owner_; o; o = o->parent_)
            if (p.object == o) return true;
        return false;
    });
}

void Engine::runDestructions() {
    // OnDestroy hooks may destroy more; those go in the same sweep.
    for (int round = 0; round < 64; ++round) {
        // Due entries leave pendingDestroy_ before their hooks run, because those hooks may append
        // to it. What is still queued after 64 rounds waits for the next frame.
        std::vector<Object*> due;
        std::erase_if(pendingDestroy_, [&](const PendingDestroy& p) {
            if (p.alive.expired()) return true;
            if (p.due > time_.time) return false;
            due.push_back(p.object);
            return true;
        });
        if (due.empty()) break;
        for (Object* o : due) {
            if (auto* go = dynamic_cast<GameObject*>(o))
                destroyNow(*go);
            else if (auto* c = dynamic_cast<Component*>(o))
                destroyNow(*c);
        }
    }
}

// Runs the closing hooks without freeing anything; the destroyNow overloads do that. A component
// that never woke gets neither OnDisable nor OnDestroy.
void Engine::retire(Component& c) {
    if (c.destroyed_) return;
    if (c.awoken_) {
        if (c.inEnabledState_) callHook(c, "OnDisable", [&] { disable(c, true); });
        // Set between the two hooks: GetComponent still finds the component during OnDisable, but
        // no longer during OnDestroy.
        c.destroyed_ = true;
        callHook(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
    c.destroyed_ = true;
    // Done after OnDestroy, so callbacks and routines that the hooks themselves began are dropped
    // as well.
    timedCallbacks_.CancelAll(c);
    routines_.StopAll(c);
    retired_.push_back(&c);
}

void Engine::destroyNow(GameObject& object) {
    if (object.destroyed_) return;
    object.destroyed_ = true;
    std::vector<GameObject*> subtree{&object};
    // The vector grows while it is walked, hence the index. Parents come before their children,
    // and the entire subtree is retired before any of it is freed.
    for (size_t i = 0; i < subtree.size(); ++i)
        for (const auto& child : subtree[i]->children_) subtree.push_back(child.get());
    for (GameObject* o : subtree) {
        o->destroyed_ = true;
        for (const auto& c : o->components_) retire(*c);
    }
    // Looked up only after the hooks, which may have changed the sibling list.
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
    // Ownership is held here so that the objects outlive their removal from the tree and the purge
    // of the lists below.
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    std::unordered_set<Component*> dead(retired_.begin(), retired_.end());
    retired_.clear();
    std::erase_if(components_, [&](Component* c) { return dead.contains(c); });
    std::erase_if(updaters_, [&](Component* c) { return dead.contains(c); });
    std::erase_if(pendingStart_, [&](Component* c) { return dead.contains(c); });
    owned.reset();
}

void Engine::destroyNow(Component& component) {
    retire(component);
    retired_.clear();
    std::erase(components_, &component);
    std::erase(updaters_, &component);
    std::erase(pendingStart_, &component);
    auto& list = component.owner_->components_;
    // Erasing the unique_ptr frees the component, so this must stay the last use of the reference.
    std::erase_if(list, [&](const auto& p) { return p.get() == &component; });
}

void Engine::RegisterScene(std::string name, std::function<void()> builder) {
    // Registering a name again replaces its builder.
    scenes_[std::move(name)] = std::move(builder);
}

void Engine::LoadScene(std::string_view name) {
    // Checked before deferring, so the caller that gave the wrong name gets the exception. Of
    // several requests in one frame, the last one wins.
    if (!scenes_.contains(name)) throw std::invalid_argument("unknown scene \"" + std::string(name) + "\"");
    if (inFrame_)
        pendingScene_ = std::string(name);
    else
        doLoadScene(std::string(name));
}

// A failing builder or hook does not stop the load halfway: what was built is woken and
// the build is closed, so the scene runs on with what it has.
void Engine::doLoadScene(const std::string& name) {
    // Gathered first because destroyNow erases from roots_, which would break a loop over it.
    std::vector<GameObject*> doomed;
    for (const auto& root : roots_)
        if (!root->persistent_) doomed.push_back(root.get());
    for (GameObject* o : doomed) destroyNow(*o);
    // Changed after the old objects are gone: their OnDestroy still reads the old scene name,
    // while the builder and the new Awake hooks read the new one.
    activeScene_ = name;
    ++sceneLoads_;
    BeginBuild();
    try {
        scenes_.find(name)->second();
    } catch (...) {
        errorSink_("the builder of scene \"" + name + "\"", std::current_exception());
    }
    try {
        EndBuild();
    } catch (...) {
        errorSink_("waking scene \"" + name + "\"", std::current_exception());
    }
}

void Engine::forEachActiveComponent(const std::function<void(Component&)>& fn) {
    // A snapshot, since a hook may add or destroy components. Destroyed ones are skipped, but one
    // that an earlier hook merely disabled is still called. Having started is not required, only
    // having woken.
    std::vector<Ref<Component>> targets;
    for (Component* c : components_)
        if (c->awoken_ && c->isActiveAndEnabled()) targets.emplace_back(c);
    for (auto& ref : targets)
        if (Component* c = ref.get()) fn(*c);
}

void Engine::RaiseApplicationPause(bool paused) {
    if (observer_) observer_->ApplicationPaused(paused);
    forEachActiveComponent(
        [&](Component& c) { callHook(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); }); });
}

void Engine::RaiseApplicationQuit() {
    forEachActiveComponent(
        [&](Component& c) { callHook(c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); }); });
}
