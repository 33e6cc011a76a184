#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

// A waiting routine: a C++20 coroutine that a Component starts with StartRoutine and that
// co_awaits one of the waits below. Write routines as member functions taking their
// arguments by value (a reference parameter would dangle after the first wait).
//
//   Routine Blink(float every) {
//       while (true) { Toggle(); co_await WaitForSeconds(every); }
//   }
class Routine {
public:
    struct Wait {
        enum class Kind { None, NextFrame, GameTime, RealTime, Condition };
        Kind kind = Kind::None;
        double until = 0;     // GameTime: Time::time; RealTime: realtimeSinceStartup
        long afterFrame = 0;  // the frame in which the wait began; it ends in a later one
        std::function<bool()> condition;
    };

    struct promise_type {
        Wait wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Identifies a started routine, for StopRoutine. Zero: the routine finished at once.
struct RoutineHandle {
    std::uint64_t id = 0;
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// Waits `seconds` of game time: stands still while the time scale is 0.
struct WaitForSeconds {
    explicit WaitForSeconds(float seconds) : seconds(seconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits `seconds` of the real-time clock, whatever the time scale.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float seconds) : seconds(seconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the next frame.
struct WaitForFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the first frame (from the next one on) in which the condition holds.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> condition) : condition(std::move(condition)) {}
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
