/*
 * Builds SDL events by hand and puts them into SDL's own queue, which WindowRunner's Step empties
 * before it runs a frame. Calls made between two frames are therefore handled together, in the
 * order they were made. No state is kept here: a press stays held in the runner until a Release.
 */
#include "platform/window/SyntheticInput.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace {
void push(SDL_Event event) {
    // SDL returns 0, not a negative number, when an event filter drops the event, so that case
    // does not throw.
    if (SDL_PushEvent(&event) < 0)
        throw std::runtime_error(std::string("cannot queue an event: ") + SDL_GetError());
}

// The left mouse button going down or up at a window pixel.
void leftButton(Uint32 type, Uint8 state, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = state;
    e.button.x = x;
    e.button.y = y;
    push(e);
}
}  // namespace

void SyntheticInput::Click(int x, int y) {
    leftButton(SDL_MOUSEBUTTONDOWN, SDL_PRESSED, x, y);
}

void SyntheticInput::DragTo(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    // WindowRunner skips motion without this bit, and drags only while a press is held, so a Click
    // has to come first.
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
}

void SyntheticInput::Release(int x, int y) {
    leftButton(SDL_MOUSEBUTTONUP, SDL_RELEASED, x, y);
}

// Fractions run from 0 to 1 across the window: 0.5 on an output 800 pixels wide lands at pixel
// 400.
void SyntheticInput::Touch(float xFraction, float yFraction) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.x = xFraction;
    e.tfinger.y = yFraction;
    push(e);
}

void SyntheticInput::Press(Key key, bool ctrl) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    // The modifier travels in the event itself and WindowRunner reads it from there: Q closes the
    // window only with it.
    e.key.keysym.mod = ctrl ? KMOD_LCTRL : KMOD_NONE;
    switch (key) {
        case Key::Left:
            e.key.keysym.sym = SDLK_LEFT;
            break;
        case Key::Right:
            e.key.keysym.sym = SDLK_RIGHT;
            break;
        case Key::Escape:
            e.key.keysym.sym = SDLK_ESCAPE;
            break;
        case Key::Back:
            e.key.keysym.sym = SDLK_AC_BACK;
            break;
        case Key::Q:
            e.key.keysym.sym = SDLK_q;
            break;
        case Key::F3:
            e.key.keysym.sym = SDLK_F3;
            break;
        case Key::Enter:
            e.key.keysym.sym = SDLK_RETURN;
            break;
        case Key::Space:
            e.key.keysym.sym = SDLK_SPACE;
            break;
        case Key::Tab:
            e.key.keysym.sym = SDLK_TAB;
            break;
    }
    push(e);
}

void SyntheticInput::Focus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
}

// After Hidden or Minimized, Step outside a browser waits until the window is back or the run is
// stopping, so a single-threaded script queues Shown, Restored or a Close before the next Step.
void SyntheticInput::Window(WindowChange change) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    switch (change) {
        case WindowChange::Hidden:
            e.window.event = SDL_WINDOWEVENT_HIDDEN;
            break;
        case WindowChange::Shown:
            e.window.event = SDL_WINDOWEVENT_SHOWN;
            break;
        case WindowChange::Minimized:
            e.window.event = SDL_WINDOWEVENT_MINIMIZED;
            break;
        case WindowChange::Restored:
            e.window.event = SDL_WINDOWEVENT_RESTORED;
            break;
    }
    push(e);
}

void SyntheticInput::ControllerButton(int button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = SDL_PRESSED;
    push(e);
}

void SyntheticInput::Close() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
}
