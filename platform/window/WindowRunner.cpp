#include "platform/window/WindowRunner.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "platform/render/FontLocator.h"
#include "platform/render/RendererChoice.h"
#include "platform/render/SdlCanvas.h"
#include "platform/system/Application.h"
#include "platform/system/DataPaths.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/StartupTrace.h"
#include "platform/system/StopSignals.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIToast.h"
#include "platform/ui/UIViewport.h"
#include "platform/window/DesktopWindowSize.h"
#include "platform/window/DisplayCheck.h"
#include "platform/window/FramePacer.h"
#include "platform/window/WindowGeometry.h"

namespace {
[[noreturn]] void failWith(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

// Portrait 9:16, nine tenths of the screen's usable height (or width, if that is tighter).
SDL_Point fittedSize() {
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

// The keys the game takes as they are (the window's own, F3, F11, Alt+Enter and Ctrl+Q,
// are answered before).
std::optional<KeyCode> gameKey(const SDL_Keysym& key) {
    switch (key.sym) {
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_TAB:
            return (key.mod & KMOD_SHIFT) ? KeyCode::BackTab : KeyCode::Tab;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        default:
            return std::nullopt;
    }
}

// The controller's buttons the game answers; the shoulders hop as the d-pad does.
std::optional<PadButton> padButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::Right;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::Down;
        default:
            return std::nullopt;
    }
}

#ifndef __EMSCRIPTEN__
// How long a hidden window sleeps on the event queue before it looks again for a stop
// signal or the end of the run's time.
constexpr Uint32 kHiddenWaitMs = 100;
#endif

#ifndef __EMSCRIPTEN__
// Whether the window's size on the desktop is, or soon becomes, `size`: a window manager
// answers a request a moment later.
bool becomes(SDL_Window* window, DesktopWindowSize::Size size) {
    constexpr Uint32 kWaitMs = 300;
    const Uint32 giveUp = SDL_GetTicks() + kWaitMs;
    for (;;) {
        if (DesktopWindowSize::Of(window) == size) return true;
        if (SDL_TICKS_PASSED(SDL_GetTicks(), giveUp)) return false;
        SDL_Delay(10);
    }
}
#endif

std::filesystem::path geometryFile() {
    return DataPaths::dataDir() / WindowGeometry::kFileName;
}

// The last run's window, if it is still usable on these displays, cut to fit the one it is on.
std::optional<WindowGeometry::Rect> rememberedGeometry() {
    std::vector<WindowGeometry::Rect> displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect d;
        if (SDL_GetDisplayUsableBounds(i, &d) == 0) displays.push_back({d.x, d.y, d.w, d.h});
    }
    try {
        return WindowGeometry::Load(geometryFile(), displays, WindowRunner::kMinWidth,
                                    WindowRunner::kMinHeight);
    } catch (const std::exception& e) {  // no data directory: the window opens as on a first run
        PlatformLog::Warning(std::string("cannot read the saved window geometry: ") + e.what());
    }
    return std::nullopt;
}
}  // namespace

WindowRunner::Subsystems::Subsystems() {
    // SIGINT and SIGTERM are the program's (StopSignals), not a close of the window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    {
        // The game takes no typed text, so the X input method needs no compose table; read,
        // the locale's own costs some 15 ms of the start. SDL has no hint for it, so the
        // input method is given an empty one while SDL opens it, unless the user names
        // one. Programs started later (the URL launcher's) get the environment as it was.
        const bool ownComposeFile = std::getenv("XCOMPOSEFILE") == nullptr;
        if (ownComposeFile) ::setenv("XCOMPOSEFILE", "/dev/null", 1);
        const int status = SDL_InitSubSystem(SDL_INIT_VIDEO);
        if (ownComposeFile) ::unsetenv("XCOMPOSEFILE");
        if (status != 0) failWith("cannot open a window");
    }
    try {
        DisplayCheck::RefuseFallback(SDL_GetCurrentVideoDriver());
    } catch (...) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw;
    }
    StartupTrace::Mark("video");
    if (TTF_Init() != 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(std::string("cannot start the font renderer: ") + TTF_GetError());
    }
    // Controllers present now arrive as SDL_CONTROLLERDEVICEADDED, like those plugged in later.
    controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!controllers) PlatformLog::Warning(std::string("no game controller support: ") + SDL_GetError());
}

WindowRunner::Subsystems::~Subsystems() {
    if (controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    TTF_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowRunner::SdlDeleter::operator()(SDL_Window* window) const {
    SDL_DestroyWindow(window);
}
void WindowRunner::SdlDeleter::operator()(SDL_Renderer* renderer) const {
    SDL_DestroyRenderer(renderer);
}
void WindowRunner::SdlDeleter::operator()(SDL_GameController* controller) const {
    SDL_GameControllerClose(controller);
}

WindowRunner::WindowRunner(Options options)
    : frameClock_(ManualClock::FixedWallStart(options.seed)),
      fixedFrameClock_(options.fixedFrameClock),
      rememberGeometry_(options.rememberGeometry) {
    const std::filesystem::path font = FontLocator::DejaVuSans();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    std::optional<SDL_Rect> place;
    bool fullScreen = false;
    if (options.width > 0 && options.height > 0) {
        place = SDL_Rect{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height};
    } else if (rememberGeometry_) {
        if (const auto remembered = rememberedGeometry()) {
            place = SDL_Rect{remembered->x, remembered->y, remembered->width, remembered->height};
            fullScreen = remembered->fullScreen;
        }
    }
    if (!place) {
        const SDL_Point size = fittedSize();
        place = SDL_Rect{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y};
    }
    window_.reset(SDL_CreateWindow(options.title.c_str(), place->x, place->y, place->w, place->h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) failWith("cannot open a window");
    StartupTrace::Mark("window");
    SDL_SetWindowMinimumSize(window_.get(), kMinWidth, kMinHeight);
    if (fullScreen) ToggleFullScreen();
    renderer_.reset(RendererChoice::Create(window_.get(), options.paced));
    if (!renderer_) failWith("cannot draw into the window");
    StartupTrace::Mark("renderer");
    canvas_ = std::make_unique<SdlCanvas>(renderer_.get(), font, options.startRasters);
    if (options.paced) pacer_ = std::make_unique<FramePacer>(kFramesPerSecond);
    Application::clearQuitRequest();
    Application::setUrlLauncher(&Application::LaunchWithDesktopHandler);
    const Clock& windowClock = fixedFrameClock_ ? static_cast<const Clock&>(frameClock_) : pausableClock_;
    if (options.wrapClock) engineClock_ = options.wrapClock(windowClock);
    engine_ = std::make_unique<Engine>(engineClock_ ? *engineClock_ : windowClock, options.seed);
    hitboxes_ = std::move(options.hitboxes);
    keyPressed_ = std::move(options.keyPressed);
    engine_->contacts().setCollisionObserver(
        [this](const BoxCollider& a, const BoxCollider& b) { hitboxes_.NoteCollision(a, b); });
}

WindowRunner::~WindowRunner() {
    engine_.reset();
    Application::setUrlLauncher(nullptr);
}

void WindowRunner::Run(std::optional<long> frames, std::optional<double> seconds) {
    // Seconds of real time, whichever clock the engine runs on.
    if (seconds) deadline_ = systemClock_.monotonicSeconds() + *seconds;
    for (long n = 0; !frames || n < *frames; ++n)
        if (!Step()) break;
    deadline_.reset();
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
    End();
    picture->SavePng(file);
}

Screenshot WindowRunner::RunAndCapture(long frames) {
    if (frames < 1) throw std::invalid_argument("a screenshot needs at least one frame");
    std::optional<Screenshot> picture;
    if (!RunFrames(frames - 1) || !Step(&picture))
        throw std::runtime_error("the game ended before the frame of the screenshot");
    return std::move(*picture);
}

bool WindowRunner::Stopping() const {
    return closeRequested_ || Application::quitRequested() || StopSignals::receivedSignal() ||
           (deadline_ && systemClock_.monotonicSeconds() >= *deadline_);
}

bool WindowRunner::RunFrames(long frames) {
    for (long n = 0; n < frames; ++n)
        if (!Step()) return false;
    return true;
}

bool WindowRunner::Step(std::optional<Screenshot>* picture) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
#ifdef __EMSCRIPTEN__
    // A browser page must not block; it gets no animation frames while hidden anyway.
    if (hidden_ && !Stopping()) return true;
#else
    // Nothing to show and nothing of the game to run: sleep until the window is back.
    while (hidden_ && !Stopping())
        if (SDL_WaitEventTimeout(&event, kHiddenWaitMs)) HandleEvent(event);
#endif
    if (Stopping()) return false;
    for (const std::string& url : Application::TakeFailedUrls()) ShowUnopenedLink(url);
    if (std::exchange(fullScreenRefused_, false))
        UIToast::Show({"Full screen is not available", "on this desktop"});
    if (fixedFrameClock_) frameClock_.advance(1 / kFramesPerSecond);
    engine_->Frame();
    if (framesShown_ == 0) StartupTrace::Mark("first-update");
    // A frame that changes nothing on the screen is neither drawn nor shown; the window's
    // contents lost (exposed, resized) or a screenshot draw it all the same.
    const bool drawn = canvas_->DrawFrame(
        UIRoot::Collect(), [this](UICanvas& canvas) { hitboxes_.Draw(canvas, *engine_); },
        picture || std::exchange(redrawWanted_, false));
    if (framesShown_ == 0) StartupTrace::Mark("first-draw");
    if (picture) *picture = Capture();
    if (drawn) SDL_RenderPresent(renderer_.get());
    if (++framesShown_ == 1) StartupTrace::Mark("first-frame");
    if (pacer_) pacer_->Wait();
    return true;
}

void WindowRunner::ShowCurrent() {
    canvas_->DrawFrame(UIRoot::Collect(), {}, true);
    SDL_RenderPresent(renderer_.get());
}

void WindowRunner::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            break;
        case SDL_KEYDOWN:
            if (event.key.repeat) break;
            if (keyPressed_) keyPressed_();
            switch (event.key.keysym.sym) {
                case SDLK_q:
                    if (event.key.keysym.mod & KMOD_CTRL) closeRequested_ = true;
                    break;
                case SDLK_F3:
                    hitboxes_.visible = !hitboxes_.visible;
                    break;
                case SDLK_F11:
                    ToggleFullScreen();
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    if (event.key.keysym.mod & KMOD_ALT)
                        ToggleFullScreen();
                    else
                        engine_->input().pressKey(KeyCode::Enter);
                    break;
                default:
                    if (const auto key = gameKey(event.key.keysym)) engine_->input().pressKey(*key);
                    break;
            }
            break;
        // Touches also arrive as mouse events; they are taken as touches below.
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            if (const auto pixel = MousePixel(event.button.x, event.button.y)) Tap(*pixel);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !(event.motion.state & SDL_BUTTON_LMASK)) break;
            if (const auto pixel = MousePixel(event.motion.x, event.motion.y)) Drag(*pixel);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                pointerHeld_ = false;
            break;
        case SDL_FINGERDOWN:
            Tap(FingerPixel(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            Drag(FingerPixel(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERUP:
            pointerHeld_ = false;
            break;
        case SDL_CONTROLLERDEVICEADDED:
            OpenController(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            controllers_.erase(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            ControllerButton(event.cbutton.button);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetFocus(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SetFocus(true);
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetHidden(true);
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    SetHidden(false);
                    redrawWanted_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    redrawWanted_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetHidden(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetHidden(false);
            break;
        default:
            break;
    }
}

std::optional<Vector2> WindowRunner::MousePixel(int x, int y) const {
    int windowW = 0, windowH = 0, pixelW = 0, pixelH = 0;
    SDL_GetWindowSize(window_.get(), &windowW, &windowH);
    SDL_GetRendererOutputSize(renderer_.get(), &pixelW, &pixelH);
    if (windowW <= 0 || windowH <= 0) return std::nullopt;
    return Vector2{static_cast<float>(x) * pixelW / windowW, static_cast<float>(y) * pixelH / windowH};
}

Vector2 WindowRunner::FingerPixel(float xFraction, float yFraction) const {
    int pixelW = 0, pixelH = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &pixelW, &pixelH);
    return {xFraction * pixelW, yFraction * pixelH};
}

UIViewport WindowRunner::OutputViewport() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    return UIViewport(w, h);
}

void WindowRunner::Tap(Vector2 pixel) {
    engine_->input().tap(OutputViewport().ToLayout(pixel));
    pointerHeld_ = true;
}

void WindowRunner::Drag(Vector2 pixel) {
    if (pointerHeld_) engine_->input().drag(OutputViewport().ToLayout(pixel));
}

void WindowRunner::OpenController(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        PlatformLog::Warning(std::string("cannot use the game controller: ") + SDL_GetError());
        return;
    }
    // A second open of the same device gives the same handle, one reference more: replacing
    // it closes that reference.
    controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))].reset(controller);
}

void WindowRunner::ControllerButton(int button) {
    if (const auto pad = padButton(button)) engine_->input().pressPad(*pad);
}

void WindowRunner::ShowUnopenedLink(const std::string& url) {
    const bool copied = SDL_SetClipboardText(url.c_str()) == 0;
    UIToast::Show({"Could not open a browser. The page is", url, copied ? "(copied to the clipboard)" : ""});
}

void WindowRunner::ToggleFullScreen() {
    if (fullScreen()) {
        LeaveFullScreen();
        return;
    }
    windowedGeometry_ = NormalGeometry();
#ifdef __EMSCRIPTEN__
    // The browser's full screen comes later, if the page may have it at all.
    if (SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        PlatformLog::Warning(std::string("cannot switch full screen: ") + SDL_GetError());
#else
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_.get())), &display) != 0) {
        PlatformLog::Warning(std::string("cannot switch full screen: ") + SDL_GetError());
        return;
    }
    const DesktopWindowSize::Size displaySize{display.w, display.h};
    if (!desktopDeclinesFullScreen_) {
        if (SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 &&
            becomes(window_.get(), displaySize))
            return;
        // No window manager carried it out (and SDL lays out for the display all the same).
        desktopDeclinesFullScreen_ = true;
        SDL_SetWindowFullscreen(window_.get(), 0);
    }
    // The window is given the display's place and size itself, as a desktop without a
    // window manager does at once.
    SDL_SetWindowPosition(window_.get(), display.x, display.y);
    SDL_SetWindowSize(window_.get(), display.w, display.h);
    if (becomes(window_.get(), displaySize)) {
        ownFullScreen_ = true;
        // Nobody else gives it the keyboard: keys go where the pointer is, or nowhere.
        SDL_RaiseWindow(window_.get());
        SDL_SetWindowInputFocus(window_.get());
        return;
    }
    PlatformLog::Warning("cannot switch full screen: the desktop keeps the window's size");
    RestoreWindowed();
    fullScreenRefused_ = true;
#endif
}

void WindowRunner::LeaveFullScreen() {
    if (!ownFullScreen_) {
        if (SDL_SetWindowFullscreen(window_.get(), 0) != 0)
            PlatformLog::Warning(std::string("cannot leave full screen: ") + SDL_GetError());
        return;
    }
    ownFullScreen_ = false;
    RestoreWindowed();
}

void WindowRunner::RestoreWindowed() {
    if (!windowedGeometry_) {
        const SDL_Point size = fittedSize();
        SDL_SetWindowSize(window_.get(), size.x, size.y);
        SDL_SetWindowPosition(window_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        return;
    }
    SDL_SetWindowSize(window_.get(), windowedGeometry_->width, windowedGeometry_->height);
    SDL_SetWindowPosition(window_.get(), windowedGeometry_->x, windowedGeometry_->y);
}

bool WindowRunner::fullScreen() const {
    return ownFullScreen_ || (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

void WindowRunner::SetFocus(bool focused) {
    focused_ = focused;
    UpdatePause();
}

void WindowRunner::SetHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    // The clock stops before the hooks and goes on before them, so they read the time of
    // the moment the window went or came back.
    if (hidden)
        pausableClock_.Stop();
    else
        pausableClock_.Resume();
    UpdatePause();
}

void WindowRunner::UpdatePause() {
    const bool paused = hidden_ || !focused_;
    if (paused == paused_) return;
    paused_ = paused;
    engine_->RaiseApplicationPause(paused);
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
    ended_ = true;
    engine_->RaiseApplicationQuit();
    if (rememberGeometry_) SaveGeometry();
}

std::optional<WindowGeometry::Rect> WindowRunner::NormalGeometry() const {
    // A minimised, maximised or full-screen window's rectangle is not the one to open with.
    constexpr Uint32 kNotNormal = SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN;
    if (hidden_ || ownFullScreen_ || (SDL_GetWindowFlags(window_.get()) & kNotNormal)) return std::nullopt;
    WindowGeometry::Rect rect;
    SDL_GetWindowPosition(window_.get(), &rect.x, &rect.y);
    SDL_GetWindowSize(window_.get(), &rect.width, &rect.height);
    // A window manager puts a new window's frame, title bar and all, where it was asked to,
    // so the place kept is the frame's: kept as the inside's, the window would open a title
    // bar lower at each start.
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(window_.get(), &top, &left, nullptr, nullptr) == 0) {
        rect.x -= left;
        rect.y -= top;
    }
    return rect;
}

void WindowRunner::SaveGeometry() {
    // Full screen: the window as it was before, to come back to next time too.
    std::optional<WindowGeometry::Rect> rect = fullScreen() ? windowedGeometry_ : NormalGeometry();
    if (!rect) return;
    rect->fullScreen = fullScreen();
    try {
        WindowGeometry::Save(geometryFile(), *rect);
    } catch (const std::exception& e) {  // the data directory itself is out of reach
        PlatformLog::Warning(std::string("cannot save the window geometry: ") + e.what());
    }
}
