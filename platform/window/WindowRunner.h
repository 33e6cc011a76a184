#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameDriver.h"
#include "platform/hitbox/HitboxOverlay.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/UIViewport.h"
#include "platform/window/PausableClock.h"
#include "platform/window/WindowGeometry.h"

struct SDL_Window;
struct SDL_Renderer;
struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;
union SDL_Event;
class SdlCanvas;
class FramePacer;

// The engine in a desktop window: each frame takes SDL's events as input, runs the
// engine's frame, draws the UI roots (and the hitbox overlay over them) and shows the
// result, at 60 frames a second (vsync where the display offers it, and a frame cap in any
// case).
//
// Input: the arrow keys, Tab and Shift+Tab, Enter and Space (the flight and the menus'
// focus, UIFocus); Escape and the hardware back key as the back key; mouse button and touch
// presses inside the layout area as taps (in layout units); F3 shows or hides the hitboxes;
// F11 and Alt+Enter switch full screen. A game controller (plugged in before or while the
// game runs) gives its d-pad as the arrows (the shoulder buttons hop too), "A" as Enter and
// its Back button as the back key (InputSink::pressPad).
//
// Losing the focus, or the window being minimised or hidden, raises the application pause
// hooks once; they are raised again (with false) once the window is both shown and
// focused. While hidden no frames run, the engine's clock stands still and the runner
// sleeps on the event queue, so the game is where it was when shown again. Closing the
// window, Ctrl+Q, Application::Quit or a stop signal (StopSignals) ends the loop, which
// then raises the quit hooks.
//
// The window cannot shrink below kMinWidth x kMinHeight, where the smallest text of the
// 720 x 1280 layout is still legible. With rememberGeometry, its size and position are
// kept between runs (WindowGeometry, in the data directory).
//
// Any SDL video driver works (x11, wayland, or offscreen and dummy for machines without a
// display); SDL_VIDEODRIVER chooses. Offscreen or dummy picked by SDL itself, as it does when
// the display named has no server, is refused with DisplayCheck::NoDisplay. The renderer is RendererChoice's:
// SDL's software one on a machine without a GPU, SDL_RENDER_DRIVER forces one.
class WindowRunner final : public FrameDriver {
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
        // time, from the seed's fixed calendar start (ManualClock::FixedWallStart), so the
        // same seed and frame count give the same pictures (screenshots).
        bool fixedFrameClock = false;
        // The hitbox overlay: its colours (the game's own) and whether it shows at the
        // start; F3 switches it.
        HitboxOverlay hitboxes;
        // The clock the engine reads, made around the window's own (a recorder's or a
        // replay's); none: the window's clock itself.
        std::function<std::unique_ptr<Clock>(const Clock& window)> wrapClock;
        // Told of every key pressed in the window, the game's keys or not (a watched
        // replay ends at any).
        std::function<void()> keyPressed;
        // Open at the size and place of the last run's window (unless width and height are
        // given) and remember them at the end. Off for screenshots, which have a fixed size.
        bool rememberGeometry = false;
        // The file that keeps the first frame's sprites and texts rasterised for the next
        // start (StartRasterCache); none: every start rasterises them.
        std::filesystem::path startRasters;
    };

    explicit WindowRunner(Options options);
    ~WindowRunner() override;
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;

    Engine& engine() override { return *engine_; }
    // One frame; false once the window was closed or the game quit.
    bool StepFrame() override { return RunFrames(1); }
    void Stop() override { End(); }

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
    // Draws and shows the UI of the current engine without running a frame: a game that
    // another driver runs (the browser page's scripted mode), shown in this window.
    void ShowCurrent();

    SdlCanvas& canvas() { return *canvas_; }
    SDL_Window* window() { return window_.get(); }
    HitboxOverlay& hitboxes() { return hitboxes_; }
    size_t openControllers() const { return controllers_.size(); }
    // F11 and Alt+Enter switch it: the desktop's full screen, at the display's size. Where
    // the desktop does not carry that out (X without a window manager), the window is given
    // the display's place and size itself; where even that does not take, it stays as it
    // was and a toast says "Full screen is not available" "on this desktop".
    void ToggleFullScreen();
    // A link the desktop could not open: a toast with its address, which goes to the
    // clipboard too.
    void ShowUnopenedLink(const std::string& url);
    bool fullScreen() const;

private:
    // One frame; false once the loop is to end. With a place for it, the frame's picture
    // is taken before it is shown.
    bool Step(std::optional<Screenshot>* picture = nullptr);
    void HandleEvent(const SDL_Event& event);
    // The output's pixel under a mouse position (window coordinates); none without a size.
    std::optional<Vector2> MousePixel(int x, int y) const;
    Vector2 FingerPixel(float xFraction, float yFraction) const;
    UIViewport OutputViewport() const;
    // A press at an output pixel, in the layout area or in the bars beside or above and
    // below it (what lies there takes it: a backdrop that fills the window, a run's tap areas).
    void Tap(Vector2 pixel);
    // A pointer held since a press moved there.
    void Drag(Vector2 pixel);
    void ControllerButton(int button);
    void OpenController(int deviceIndex);
    void SetFocus(bool focused);
    void SetHidden(bool hidden);
    void UpdatePause();
    bool Stopping() const;
    void LeaveFullScreen();
    // Back to the rectangle from before full screen (or the first run's).
    void RestoreWindowed();
    void SaveGeometry();
    // The window's own rectangle, when it is neither hidden, minimised, maximised nor full screen.
    std::optional<WindowGeometry::Rect> NormalGeometry() const;
    Screenshot Capture();

    // SDL's video, game controller and font subsystems, up for the runner's life. A
    // machine whose SDL has no controller support plays without one.
    struct Subsystems {
        Subsystems();
        ~Subsystems();
        Subsystems(const Subsystems&) = delete;
        Subsystems& operator=(const Subsystems&) = delete;
        bool controllers = false;
    };
    struct SdlDeleter {
        void operator()(SDL_Window* window) const;
        void operator()(SDL_Renderer* renderer) const;
        void operator()(SDL_GameController* controller) const;
    };

    // Declared in the order they are set up; they go in reverse, the engine first.
    Subsystems subsystems_;
    SystemClock systemClock_;
    PausableClock pausableClock_{systemClock_};
    ManualClock frameClock_;
    bool fixedFrameClock_;
    bool rememberGeometry_;
    std::unique_ptr<SDL_Window, SdlDeleter> window_;
    std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
    std::unique_ptr<SdlCanvas> canvas_;
    std::unique_ptr<FramePacer> pacer_;
    std::map<int, std::unique_ptr<SDL_GameController, SdlDeleter>> controllers_;  // by instance id
    HitboxOverlay hitboxes_;
    std::function<void()> keyPressed_;
    std::unique_ptr<Clock> engineClock_;  // the wrapped clock, when there is one
    std::unique_ptr<Engine> engine_;
    std::optional<double> deadline_;  // of Run's seconds, on the system clock
    bool focused_ = true;
    bool hidden_ = false;
    bool redrawWanted_ = false;  // the window's contents are lost: the next frame draws them
    bool paused_ = false;        // the pause hooks' last word: hidden or unfocused
    bool closeRequested_ = false;
    bool pointerHeld_ = false;                              // down since a press in the layout area
    std::optional<WindowGeometry::Rect> windowedGeometry_;  // before full screen
    bool ownFullScreen_ = false;                            // the display's size given by the runner itself
    bool desktopDeclinesFullScreen_ = false;                // it did not carry out SDL's full screen once
    bool fullScreenRefused_ = false;                        // neither took: the next frame shows the toast
    bool ended_ = false;
    long framesShown_ = 0;
};
