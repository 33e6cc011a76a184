#include "platform/web/WebPage.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {
// The game's layout is portrait 9:16.
constexpr double kAspect = 9.0 / 16.0;

void fit(SDL_Window* window) {
    const double pageW = EM_ASM_DOUBLE({ return window.innerWidth; });
    const double pageH = EM_ASM_DOUBLE({ return window.innerHeight; });
    const int h = static_cast<int>(std::min(pageH, pageW / kAspect));
    const int w = static_cast<int>(h * kAspect);
    if (w > 0 && h > 0) SDL_SetWindowSize(window, w, h);
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void* window) {
    fit(static_cast<SDL_Window*>(window));
    return EM_FALSE;
}
}  // namespace

void WebPage::FitCanvasToPage(SDL_Window* window) {
    fit(window);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, window, EM_FALSE, &onResize);
}

void WebPage::NoteDataCommitted() {
    EM_ASM({ Module.dataCommitted(); });
}

void WebPage::ShowThanks() {
    EM_ASM({ Module.showThanks(); });
}

std::optional<std::string> WebPage::QueryParameter(const std::string& name) {
    char* value = reinterpret_cast<char*>(EM_ASM_INT(
        {
            const value = new URLSearchParams(window.location.search).get(UTF8ToString($0));
            return value == null ? 0 : allocateUTF8(value);
        },
        name.c_str()));
    if (!value) return std::nullopt;
    std::unique_ptr<char, decltype(&std::free)> owned(value, &std::free);
    return std::string(owned.get());
}
