#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The window's size and position between runs: a small JSON file in the data directory,
// {"x": 40, "y": 60, "width": 405, "height": 720, "fullScreen": false}, replaced atomically
// when the window closes and read when it opens. A full-screen window keeps the rectangle
// it had before, to come back to. A file without "fullScreen" (from before it was kept)
// opens windowed. A file that cannot be used is ignored with a log line and
// replaced at the next close; it never stops the game.
class WindowGeometry {
public:
    static constexpr const char* kFileName = "window.json";
    static constexpr int kMaxSide = 16384;  // larger than any display; beyond it, a damaged value

    // In desktop coordinates (those of SDL_GetDisplayBounds): the place of the window's
    // frame (its title bar and borders, where a window manager draws them; without one,
    // the window's inside), the size of its inside.
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
        bool fullScreen = false;
        bool operator==(const Rect&) const = default;
    };

    // The remembered rectangle, if the file holds one at least minWidth x minHeight that
    // shows a fair part of itself on one of the displays (their usable areas). None when the
    // file is missing (quietly) or damaged or absurd (with a line in the platform log). A
    // side longer than the display's that the rectangle shows most on is cut to the
    // display's (not below the minimum) and placed at its start, with an information line:
    // the window opens, and is kept at its close, within that display.
    static std::optional<Rect> Load(const std::filesystem::path& file, const std::vector<Rect>& displays,
                                    int minWidth, int minHeight);
    // Replaces the file; a failure is logged, not thrown (it happens as the program ends).
    static void Save(const std::filesystem::path& file, const Rect& rect);

private:
    // Why the rectangle cannot be used, or empty when it can.
    static std::string Problem(const Rect& rect, const std::vector<Rect>& displays, int minWidth,
                               int minHeight);
    // The rectangle cut to fit the display it shows most on.
    static Rect Fitted(const Rect& rect, const std::vector<Rect>& displays, int minWidth, int minHeight);
};
