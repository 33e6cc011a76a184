#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "platform/backend/Screenshot.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;
class SdlCanvas;
class FramePacer;

// The engine in a desktop window: each frame takes SDL's events as input, runs the
// engine's frame, draws the UI roots and shows the result, at 60 frames a second (vsync
// where the display offers it, and a frame cap in any case).
//
// Input: the left and right arrow keys; Escape and the hardware back key as the back key;
// mouse button and touch presses inside the layout area as taps (in layout units). Losing
// and regaining the window's focus raise the application pause hooks; closing the window,
// Ctrl+Q, Application::Quit or a stop signal (StopSignals) ends the loop, which then
// raises the quit hooks.
//
// The window cannot shrink below kMinWidth x kMinHeight, where the smallest text of the
// 720 x 1280 layout is still legible.
//
// Any SDL video driver works (x11, wayland, or offscreen and dummy for machines without a
// display); SDL_VIDEODRIVER chooses, as SDL_RENDER_DRIVER chooses the renderer.
class WindowRunner {
public:
    static constexpr double kFramesPerSecond = 60;
    static constexpr int kMinWidth = 270, kMinHeight = 480;  // 9:16, three eighths of the layout

    struct Options {
        std::string title = "drone-climb";
        int width = 0;  // 0 for both: portrait 9:16, as large as fits the screen
        int height = 0;
        std::uint32_t seed = std::random_device{}();
        bool paced = true;  // false: no vsync and no cap, frames as fast as they come (screenshots, tests)
        // true: the engine's clock advances by exactly 1/60 s each frame, whatever the real
        // time, so the same seed and frame count give the same pictures (screenshots).
        bool fixedFrameClock = false;
    };

    explicit WindowRunner(Options options);
    ~WindowRunner();
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;

    Engine& engine() { return *engine_; }

    // The program's run: until the window closes or the game quits, or until the given
    // number of frames or seconds of real time have passed; then raises the quit hooks.
    void Run(std::optional<long> frames = {}, std::optional<double> seconds = {});
    // Runs `frames` frames, saves the last one as a PNG file, then raises the quit hooks.
    void RunAndSaveScreenshot(long frames, const std::filesystem::path& file);
    // Runs `frames` frames and returns a picture of the last one.
    Screenshot RunAndCapture(long frames);
    // Runs up to `frames` frames and no more; false once the window was closed or the game
    // quit (the quit hooks are the caller's to raise, with Run or End).
    bool RunFrames(long frames);
    // Raises the quit hooks, once.
    void End();

    SdlCanvas& canvas() { return *canvas_; }
    SDL_Window* window() { return window_.get(); }

private:
    // One frame; false once the loop is to end. With a place for it, the frame's picture
    // is taken before it is shown.
    bool Step(std::optional<Screenshot>* picture = nullptr);
    void HandleEvent(const SDL_Event& event);
    void Tap(float pixelX, float pixelY);
    void SetFocus(bool focused);
    Screenshot Capture();

    // SDL's video and font subsystems, up for the runner's life.
    struct Subsystems {
        Subsystems();
        ~Subsystems();
        Subsystems(const Subsystems&) = delete;
        Subsystems& operator=(const Subsystems&) = delete;
    };
    struct SdlDeleter {
        void operator()(SDL_Window* window) const;
        void operator()(SDL_Renderer* renderer) const;
    };

    // Declared in the order they are set up; they go in reverse, the engine first.
    Subsystems subsystems_;
    SystemClock systemClock_;
    ManualClock frameClock_;
    bool fixedFrameClock_;
    std::unique_ptr<SDL_Window, SdlDeleter> window_;
    std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
    std::unique_ptr<SdlCanvas> canvas_;
    std::unique_ptr<FramePacer> pacer_;
    std::unique_ptr<Engine> engine_;
    bool focused_ = true;
    bool closeRequested_ = false;
    bool ended_ = false;
};
