#pragma once
#include <chrono>
#include <cstdint>

// The one source of time for the engine: a monotonic reading for frame timing and a wall
// clock for calendar time. The window uses the system's clocks; the headless stepper a
// manual clock that it advances by a fixed frame length, so runs are repeatable.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double monotonicSeconds() const = 0;
    virtual std::chrono::system_clock::time_point wallTime() const = 0;

    // The running engine's clock; the system clock when no engine runs.
    static const Clock& current();
    static void install(const Clock* clock);  // nullptr restores the system clock
    static const Clock* installed();          // nullptr when none is installed
};

class SystemClock final : public Clock {
public:
    double monotonicSeconds() const override;
    std::chrono::system_clock::time_point wallTime() const override;
};

class ManualClock final : public Clock {
public:
    // The day on which repeatable runs start (scripted, screenshot and plain headless runs).
    static inline const std::chrono::system_clock::time_point kFixedWallStart =
        std::chrono::sys_days{std::chrono::year{2026} / 1 / 1};
    // The wall time at which a repeatable run on `seed` starts: within the first second of
    // kFixedWallStart, `seed` modulo 1000 milliseconds into it. What the game derives from
    // the calendar clock (the seed of `Util::Shuffle`, a record's date) repeats with the seed
    // and differs between seeds.
    static std::chrono::system_clock::time_point FixedWallStart(std::uint32_t seed) {
        return kFixedWallStart + std::chrono::milliseconds(seed % 1000);
    }

    explicit ManualClock(std::chrono::system_clock::time_point wallStart = std::chrono::system_clock::now())
        : wallStart_(wallStart) {}
    double monotonicSeconds() const override { return elapsed_; }
    std::chrono::system_clock::time_point wallTime() const override;
    void advance(double seconds) { elapsed_ += seconds; }

private:
    std::chrono::system_clock::time_point wallStart_;
    double elapsed_ = 0;
};
