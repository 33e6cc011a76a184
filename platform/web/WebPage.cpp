/*
 * Connects the game to its browser page through small pieces of JavaScript. The canvas is fitted
 * once at the start and again on each resize event, while the other calls ask the page's Module
 * object or read its address.
 */
#include "platform/web/WebPage.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <memory>

namespace {
void fit(SDL_Window* window) {
    const int w = static_cast<int>(EM_ASM_DOUBLE({ return window.innerWidth; }));
    const int h = static_cast<int>(EM_ASM_DOUBLE({ return window.innerHeight; }));
    // A page without area leaves the window at its last size.
    if (w <= 0 || h <= 0) return;
    SDL_SetWindowSize(window, w, h);
    // SDL sizes the canvas's pixels (the page's pixel ratio times the window) but leaves its
    // size on the page as it was at the window's creation.
    emscripten_set_element_css_size("#canvas", w, h);
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void* window) {
    fit(static_cast<SDL_Window*>(window));
    // False leaves the event unconsumed.
    return EM_FALSE;
}
}  // namespace

void WebPage::FitCanvasToPage(SDL_Window* window) {
    fit(window);
    // The callback keeps the raw window pointer, so the window must outlive it.
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, window, EM_FALSE, &onResize);
}

void WebPage::ShowThanks() {
    EM_ASM({ Module.showThanks(); });
}

bool WebPage::InstallOffered() {
    return EM_ASM_INT({ return Module.installOffered() ? 1 : 0; }) != 0;
}

void WebPage::Install() {
    EM_ASM({ Module.install(); });
}

// A parameter that is present but empty gives an empty string, not nullopt.
std::optional<std::string> WebPage::QueryParameter(const std::string& name) {
    char* value = reinterpret_cast<char*>(EM_ASM_INT(
        {
            const value = new URLSearchParams(window.location.search).get(UTF8ToString($0));
            return value == null ? 0 : allocateUTF8(value);
        },
        name.c_str()));
    if (!value) return std::nullopt;
    // allocateUTF8 takes the copy from the C heap, so it is released with free, even if building
    // the string throws.
    std::unique_ptr<char, decltype(&std::free)> owned(value, &std::free);
    return std::string(owned.get());
}
