// A browser page's handler of links: a new tab, never the game's own, and without a way back
// into the page (noopener).
#include <emscripten.h>

#include "platform/system/Application.h"

void Application::LaunchWithDesktopHandler(const std::string& url) {
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
}
