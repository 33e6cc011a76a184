#pragma once
#include <optional>
#include <string>

struct SDL_Window;

// The game's page in the browser: what the desktop's window system does there, done by the
// page (platform/web/page.js holds its JavaScript side).
namespace WebPage {
// Where the page keeps the data directory: the browser's persistent storage (IndexedDB),
// loaded before the program starts; the page copies every change of it there by itself
// (platform/web/page.js).
inline constexpr const char* kDataDir = "/data";

// Keeps the window's canvas the size of the page, now and whenever the page's size changes:
// the game keeps its 9:16 layout in the middle and draws its sky beyond it, as in a desktop
// window of any shape.
void FitCanvasToPage(SDL_Window* window);
// The game has quit: the page says "Thanks for playing" in place of the game.
void ShowThanks();
// The browser's offer to install the page as an app (page.js keeps it when the browser makes
// it; none from a browser that makes none, or once installed), and taking it: the browser's
// own prompt.
bool InstallOffered();
void Install();
// The value of NAME in the page address's query ("?seed=7"), if it has one.
std::optional<std::string> QueryParameter(const std::string& name);
}  // namespace WebPage
