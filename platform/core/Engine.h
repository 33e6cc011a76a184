#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/FrameObserver.h"
#include "platform/core/FrameService.h"
#include "platform/core/Input.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/ContactSystem.h"
#include "platform/schedule/ErrorSink.h"
#include "platform/schedule/RoutineRunner.h"
#include "platform/schedule/TimedCallbacks.h"

class Component;
class GameObject;

// The engine: owns the scene's objects and runs the frame loop. One engine is current at
// a time (the window's or a headless stepper's); the static facades (Time, Input, Random,
// GameObject::Find, SceneManager) reach it through Engine::current().
//
// One frame, in this order (Frame()):
//   0. services the platform services (FrameService); while one covers the game, it gets
//               the frame's input and the frame ends here: no clock but the real-time one
//               moves on, and nothing of the scene runs
//   1. time     advance the clocks (scaled delta clamped to maximumDeltaTime)
//   2. input    what arrived at the InputSink since the last frame becomes this frame's
//               InputState; the services take theirs first (FrameService::TakeInput)
//   3. Start    of every component that became active and enabled since the last frame
//   4. taps     delivered to the UI's tap handler, then the drag to its drag handler
//   5. Update   of every started, enabled component on an active object (creation order)
//   6. timed callbacks that are due
//   7. routines whose wait is over
//   8. contacts between colliders that began to overlap
//   9. destruction of the objects destroyed this frame or whose delay ran out
//  10. a scene load requested during the frame
// Drawing is the backend's, after Frame() returns.
class Engine {
public:
    static constexpr double maximumDeltaTime = 1.0 / 3.0;

    explicit Engine(const Clock& clock, std::uint32_t seed = std::random_device{}());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();

    void Frame();
    // Frame calls so far, covered frames included (time().frameCount counts scene frames).
    long framesRun() const { return framesRun_; }
    // The one observer of the frames (nullptr: none); it must outlive its attachment.
    void setFrameObserver(FrameObserver* observer) { observer_ = observer; }

    // Time, as the Time facade reads it.
    struct TimeState {
        double time = 0, unscaledTime = 0, deltaTime = 0, unscaledDeltaTime = 0;
        double realtimeAtStart = 0, lastRealtime = 0;
        float timeScale = 1;
        long frameCount = 0;
    };
    const TimeState& time() const { return time_; }
    void setTimeScale(float scale);
    double realtimeSinceStartup() const;
    // The real time since start-up at the start of the last frame, read then: what a draw
    // after the frame shows. The draw reads no clock, so that a recording of the window
    // holds no reading that a playback without drawing would not take.
    double frameRealtime() const { return time_.lastRealtime - time_.realtimeAtStart; }
    const Clock& clock() const { return clock_; }

    // Where input arrives (the window, the headless stepper, scripts, the bot), and the
    // frame's input as the services and the UI see it.
    InputSink& input() { return input_; }
    const InputState& frameInput() const { return frameInput_; }
    std::mt19937& random() { return random_; }
    TimedCallbacks& timedCallbacks() { return timedCallbacks_; }
    RoutineRunner& routines() { return routines_; }
    ContactSystem& contacts() { return contacts_; }

    // Scenes: builders registered by name. Loading destroys every object that does not
    // survive loads, then builds the named scene; requested during a frame, it happens at
    // the frame's end. An unknown name throws std::invalid_argument at once.
    // A builder or an Awake/OnEnable that throws does not stop the load: what was built is
    // woken and the scene becomes the active one. The errors go to uncaughtErrors like every
    // other game error, also when the load runs outside a frame (at start-up): a scene
    // that fails to build never ends the program, and the loop goes on.
    void RegisterScene(std::string name, std::function<void()> builder);
    void LoadScene(std::string_view name);
    const std::string& activeSceneName() const { return activeScene_; }
    // Scenes loaded so far, reloads of the same scene included.
    long sceneLoadCount() const { return sceneLoads_; }

    // Objects and components built inside a batch are woken (Awake, then OnEnable) only
    // when the outermost batch ends, after the builder has wired them. Templates and scene
    // loads build in a batch.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();

    // The UI installs these to receive the frame's taps and its drag, in layout units.
    void setTapHandler(std::function<void(Vector2)> handler) { tapHandler_ = std::move(handler); }
    void setDragHandler(std::function<void(Vector2)> handler) { dragHandler_ = std::move(handler); }

    // Platform services, run at the top of every frame in the order they were added, and
    // destroyed with the engine after its scene.
    void addService(std::unique_ptr<FrameService> service) { services_.push_back(std::move(service)); }
    template <class T>
    T* findService() const {
        for (const auto& s : services_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Whether the component, its object or one of the object's ancestors is to be destroyed
    // at the end of this frame (Destroy without a delay, or one that has run out).
    bool isBeingDestroyed(const Component& c) const;

    // Application hooks, raised by the backend on the components of active objects.
    void RaiseApplicationPause(bool paused);
    void RaiseApplicationQuit();

    // Errors thrown by game code that the loop called: logged to the platform log and
    // kept here, and the loop goes on.
    const std::vector<std::string>& uncaughtErrors() const { return errors_; }
    const ErrorSink& errorSink() const { return errorSink_; }

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // Objects made so far: the next one's serial is one more (GameObject::serial).
    std::uint64_t objectsMade() const { return objectsMade_; }

private:
    friend class GameObject;
    friend class Component;
    friend class Object;

    void registerComponent(Component& c);
    void wake(Component& c);
    void enable(Component& c);
    void disable(Component& c, bool deactivating);
    void destroySoon(Object* object, float delay);
    void destroyNow(GameObject& object);
    void destroyNow(Component& component);
    void retire(Component& c);  // the engine's part of a component's destruction
    void runDestructions();
    bool runServices();  // true when the game is covered
    void runScene();
    void beginInput();
    void runStarts();
    void runUpdates();
    void doLoadScene(const std::string& name);
    template <class Hook>
    void callHook(Component& c, const char* what, Hook&& hook);
    void forEachActiveComponent(const std::function<void(Component&)>& fn);

    const Clock& clock_;
    const Clock* previousClock_;
    Engine* previousEngine_;
    TimeState time_;
    InputSink input_;
    InputState frameInput_;
    std::mt19937 random_;
    TimedCallbacks timedCallbacks_;
    RoutineRunner routines_;
    ContactSystem contacts_;
    ErrorSink errorSink_;
    std::vector<std::string> errors_;

    std::vector<std::unique_ptr<FrameService>> services_;  // outlive the scene's teardown
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> components_;  // creation order; compacted after destructions
    std::vector<Component*> updaters_;    // those of components_ with an Update of their own
    std::vector<Component*> pendingStart_;
    std::vector<Component*> pendingWake_;
    std::vector<Component*> retired_;
    struct PendingDestroy {
        Object* object;
        std::weak_ptr<const bool> alive;
        double due;
    };
    std::vector<PendingDestroy> pendingDestroy_;
    std::uint64_t objectsMade_ = 0;
    int buildDepth_ = 0;
    bool inFrame_ = false;
    long framesRun_ = 0;
    FrameObserver* observer_ = nullptr;

    std::map<std::string, std::function<void()>, std::less<>> scenes_;
    std::string activeScene_;
    long sceneLoads_ = 0;
    std::string pendingScene_;
    std::function<void(Vector2)> tapHandler_;
    std::function<void(Vector2)> dragHandler_;
};
