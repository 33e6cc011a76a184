/*
 * Runs the engine in an SDL window, one frame per Step(): queued events become taps, key presses,
 * pause changes or a close request, then the engine advances, the canvas draws the collected UI
 * roots and the result is presented. Run() and the screenshot calls are built on Step(), which
 * returns false when the loop is to end but raises no quit hooks; End() does that, once. The
 * constructor finds the font, then sets up window, renderer, canvas and engine in that order,
 * since each later part needs the earlier ones.
 */
#include "platform/backend/WindowRunner.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <stdexcept>

#include "platform/backend/FontLocator.h"
#include "platform/backend/FramePacer.h"
#include "platform/backend/SdlCanvas.h"
#include "platform/backend/StopSignals.h"
#include "platform/system/Application.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIViewport.h"

namespace {
// SDL keeps only the latest error text, so this must be called before another SDL call can replace
// it.
[[noreturn]] void failWith(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

// Portrait 9:16, nine tenths of the screen's usable height (or width, if that is tighter).
SDL_Point fittedSize() {
    // The layout size stands in if the query fails. A usable 1920 x 1080 gives h = 972 and w =
    // 546. A narrow 500 x 1000 first gives 506 x 900, wider than the 450 allowed, so the width
    // decides and the size becomes 450 x 800.
    SDL_Rect usable{0, 0, UIViewport::kLayoutWidth, UIViewport::kLayoutHeight};
    SDL_GetDisplayUsableBounds(0, &usable);
    int h = usable.h * 9 / 10;
    int w = h * 9 / 16;
    if (w > usable.w * 9 / 10) {
        w = usable.w * 9 / 10;
        h = w * 16 / 9;
    }
    return {std::max(w, WindowRunner::kMinWidth), std::max(h, WindowRunner::kMinHeight)};
}
}  // namespace

WindowRunner::Subsystems::Subsystems() {
    // SIGINT and SIGTERM are the program's (StopSignals), not a close of the window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) failWith("cannot open a window");
    if (TTF_Init() != 0) {
        // The destructor does not run for a constructor that throws, so the video subsystem is
        // shut down here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(std::string("cannot start the font renderer: ") + TTF_GetError());
    }
}

WindowRunner::Subsystems::~Subsystems() {
    TTF_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowRunner::SdlDeleter::operator()(SDL_Window* window) const {
    SDL_DestroyWindow(window);
}
void WindowRunner::SdlDeleter::operator()(SDL_Renderer* renderer) const {
    SDL_DestroyRenderer(renderer);
}

WindowRunner::WindowRunner(Options options) : fixedFrameClock_(options.fixedFrameClock) {
    // Looked up before the window is created, so a missing font throws without one flashing up.
    const std::filesystem::path font = FontLocator::DejaVuSans();
    // SDL reads this hint when a texture is created, so it has to be set before the canvas makes
    // its first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const SDL_Point size =
        options.width > 0 && options.height > 0 ? SDL_Point{options.width, options.height} : fittedSize();
    window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   size.x, size.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) failWith("cannot open a window");
    SDL_SetWindowMinimumSize(window_.get(), kMinWidth, kMinHeight);
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, options.paced ? SDL_RENDERER_PRESENTVSYNC : 0));
    // A driver may refuse a renderer with vsync; the second try does without it, and the pacer
    // still holds the frame rate.
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (!renderer_) failWith("cannot draw into the window");
    canvas_ = std::make_unique<SdlCanvas>(renderer_.get(), font);
    if (options.paced) pacer_ = std::make_unique<FramePacer>(kFramesPerSecond);
    // The request is shared by the whole process: one left by an earlier run would end this one at
    // its first Step().
    Application::clearQuitRequest();
    Application::setUrlLauncher(&Application::LaunchWithDesktopHandler);
    engine_ = std::make_unique<Engine>(
        fixedFrameClock_ ? static_cast<const Clock&>(frameClock_) : systemClock_, options.seed);
}

WindowRunner::~WindowRunner() {
    // Reset by hand so that the engine is torn down while the URL launcher is still installed.
    engine_.reset();
    Application::setUrlLauncher(nullptr);
}

void WindowRunner::Run(std::optional<long> frames, std::optional<double> seconds) {
    // Seconds of real time, whichever clock the engine runs on.
    const double start = systemClock_.monotonicSeconds();
    for (long n = 0; !frames || n < *frames; ++n) {
        // Looked at only between frames, so the last frame may run past the limit.
        if (seconds && systemClock_.monotonicSeconds() - start >= *seconds) break;
        if (!Step()) break;
    }
    End();
}

void WindowRunner::RunAndSaveScreenshot(long frames, const std::filesystem::path& file) {
    std::optional<Screenshot> picture;
    try {
        picture = RunAndCapture(frames);
    } catch (...) {
        End();
        throw;
    }
    // The quit hooks come before the file is written, so they are raised even when saving throws.
    End();
    picture->SavePng(file);
}

Screenshot WindowRunner::RunAndCapture(long frames) {
    if (frames < 1) throw std::invalid_argument("a screenshot needs at least one frame");
    std::optional<Screenshot> picture;
    // The last frame is stepped apart from the others because only it is captured: with frames =
    // 1, RunFrames(0) returns true at once and this Step() is the whole run.
    if (!RunFrames(frames - 1) || !Step(&picture))
        throw std::runtime_error("the game ended before the frame of the screenshot");
    return std::move(*picture);
}

bool WindowRunner::RunFrames(long frames) {
    for (long n = 0; n < frames; ++n)
        if (!Step()) return false;
    return true;
}

bool WindowRunner::Step(std::optional<Screenshot>* picture) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    // Tested after the events and before the engine, so a close runs no further frame, while a
    // quit requested inside Frame() still has that frame shown and ends the loop at the next
    // Step().
    if (closeRequested_ || Application::quitRequested() || StopSignals::received()) return false;
    if (fixedFrameClock_) frameClock_.advance(1 / kFramesPerSecond);
    engine_->Frame();
    canvas_->DrawFrame(UIRoot::Collect());
    // Read before presenting, since SDL leaves the back buffer's contents undefined afterwards.
    if (picture) *picture = Capture();
    SDL_RenderPresent(renderer_.get());
    if (pacer_) pacer_->Wait();
    return true;
}

void WindowRunner::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            break;
        case SDL_KEYDOWN:
            // A key held down counts as one press; the desktop's auto-repeat is dropped.
            if (event.key.repeat) break;
            switch (event.key.keysym.sym) {
                case SDLK_q:
                    if (event.key.keysym.mod & KMOD_CTRL) closeRequested_ = true;
                    break;
                case SDLK_LEFT:
                    engine_->input().pressKey(KeyCode::LeftArrow);
                    break;
                case SDLK_RIGHT:
                    engine_->input().pressKey(KeyCode::RightArrow);
                    break;
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    engine_->input().pressKey(KeyCode::Escape);
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN: {
            // Touches also arrive as mouse presses; they are taken as touches below.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            int windowW = 0, windowH = 0, pixelW = 0, pixelH = 0;
            SDL_GetWindowSize(window_.get(), &windowW, &windowH);
            SDL_GetRendererOutputSize(renderer_.get(), &pixelW, &pixelH);
            // Mouse positions are in window units, which differ from pixels on a high-DPI display:
            // in a window 540 wide with 1080 pixels of output, x = 100 becomes 200. The test also
            // keeps the division from zero.
            if (windowW > 0 && windowH > 0)
                Tap(static_cast<float>(event.button.x) * pixelW / windowW,
                    static_cast<float>(event.button.y) * pixelH / windowH);
            break;
        }
        case SDL_FINGERDOWN: {
            int pixelW = 0, pixelH = 0;
            SDL_GetRendererOutputSize(renderer_.get(), &pixelW, &pixelH);
            // Finger positions are fractions of the window, so 0.5 of 1080 pixels is 540.
            Tap(event.tfinger.x * pixelW, event.tfinger.y * pixelH);
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) SetFocus(false);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) SetFocus(true);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetFocus(false);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetFocus(true);
            break;
        default:
            break;
    }
}

void WindowRunner::Tap(float pixelX, float pixelY) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    const UIViewport viewport(w, h);
    const Vector2 pixel{pixelX, pixelY};
    if (viewport.InsideLayout(pixel)) engine_->input().tap(viewport.ToLayout(pixel));
}

void WindowRunner::SetFocus(bool focused) {
    // A focus loss and a move to the background can both report the same change; only the first
    // raises the hooks. As focused_ starts true, the window's first focus gain raises nothing.
    if (focused == focused_) return;
    focused_ = focused;
    engine_->RaiseApplicationPause(!focused);
}

Screenshot WindowRunner::Capture() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    std::vector<std::uint32_t> pixels(static_cast<size_t>(w) * h);
    if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0)
        failWith("cannot read the frame for the screenshot");
    // The window's own alpha means nothing; the picture is opaque.
    for (std::uint32_t& p : pixels) p |= 0xFF000000u;
    return Screenshot(w, h, std::move(pixels));
}

void WindowRunner::End() {
    if (ended_) return;
    // Set before the hooks run, so a hook that leads back here does not raise them again.
    ended_ = true;
    engine_->RaiseApplicationQuit();
}
